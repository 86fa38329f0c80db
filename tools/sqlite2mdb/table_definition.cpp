/*
 * Builds the table-definition bytes in memory and spreads them across a chain of pages. serialise
 * lays out the header, one real-index entry per index, one fixed-size entry per column, the column
 * names and the primary-key index definitions, and fills in the total length last.
 * writeTableDefinition then copies the bytes onto firstPage and onto continuation pages it
 * allocates one at a time, linking each to the next.
 */
#include "table_definition.h"

#include <algorithm>
#include <cstring>

#include "jet4_layout.h"
#include "table_data_writer.h"
#include "value_encoding.h"

namespace jet4 {
namespace {

// A name is a two-byte length in bytes, not characters, followed by its UCS-2 text: "Id" gives
// length 4.
void appendName(std::vector<std::uint8_t>& out, const std::string& name) {
  const std::string ucs2 = utf8ToUcs2(name);
  std::uint8_t length[2];
  put16(length, static_cast<std::uint16_t>(ucs2.size()));
  out.insert(out.end(), length, length + 2);
  out.insert(out.end(), ucs2.begin(), ucs2.end());
}

std::vector<std::uint8_t> serialise(const TableDefinition& t) {
  const unsigned indexes = t.hasPrimaryKeyIndex ? 1 : 0;
  const ColumnLayout layout = layoutOf(t.columns);
  std::vector<std::uint8_t> out(kTdefBodyStart, 0);
  out[0] = kPageTableDefinition;
  out[1] = 0x01;
  put32(&out[kTdefRowCount], t.rowCount);
  out[kTdefTableType] = t.systemTable ? kSystemTable : kUserTable;
  const auto columns = static_cast<std::uint16_t>(t.columns.size());
  put16(&out[kTdefMaxColumns], columns);
  put16(&out[kTdefVarColumns], static_cast<std::uint16_t>(layout.varColumns));
  put16(&out[kTdefColumns], columns);
  put32(&out[kTdefLogicalIndexes], indexes);
  put32(&out[kTdefRealIndexes], indexes);
  put32(&out[kTdefUsedPagesMap], t.usedPagesMap);
  put32(&out[kTdefFreePagesMap], t.freePagesMap);

  for (unsigned i = 0; i < indexes; ++i) {
    std::uint8_t entry[kRealIndexEntry] = {};
    put32(entry, t.rowCount);  // readers differ on which of the two words holds the count
    put32(entry + 4, t.rowCount);
    out.insert(out.end(), entry, entry + sizeof entry);
  }
  for (std::size_t i = 0; i < t.columns.size(); ++i) {
    const ColumnSpec& c = t.columns[i];
    std::uint8_t entry[kColumnEntry] = {};
    entry[0] = jetTypeCode(c.type);
    // Both column-number fields hold the column's position in the list.
    put16(entry + 5, static_cast<std::uint16_t>(i));
    put16(entry + 7, static_cast<std::uint16_t>(isFixedLength(c.type) ? 0 : layout.varIndex[i]));
    put16(entry + 9, static_cast<std::uint16_t>(i));
    if (c.type == AccessType::kText || c.type == AccessType::kMemo) put16(entry + 11, 0x0409);  // "General" sort order
    // Primary-key columns are written without the nullable flag; all others carry it.
    entry[15] = static_cast<std::uint8_t>((isFixedLength(c.type) ? kColumnFixed : 0) |
                                          (c.primaryKey ? 0 : kColumnNullable));
    put16(entry + 21, static_cast<std::uint16_t>(isFixedLength(c.type) ? layout.fixedOffset[i] : 0));
    put16(entry + 23, static_cast<std::uint16_t>(definedLength(c)));
    out.insert(out.end(), entry, entry + sizeof entry);
  }
  for (const ColumnSpec& c : t.columns) appendName(out, c.name);

  if (t.hasPrimaryKeyIndex) {
    std::uint8_t real[kRealIndexDefinition] = {};
    // Ten three-byte key slots follow the first four bytes; unused slots hold 0xffff, and key
    // columns after the tenth are not written.
    for (unsigned k = 0; k < 10; ++k) {
      std::uint8_t* slot = real + 4 + 3 * k;
      if (k < t.keyColumns.size()) {
        put16(slot, static_cast<std::uint16_t>(t.keyColumns[k]));
        slot[2] = 0x01;  // ascending
      } else {
        put16(slot, 0xffff);
      }
    }
    put32(real + 34, t.freePagesMap);  // the index's own page map: no reader needs one, point at an empty map
    put32(real + 38, t.indexRootPage);
    real[46] = kIndexUnique | kIndexRequired;
    out.insert(out.end(), real, real + sizeof real);

    std::uint8_t logical[kLogicalIndexDefinition] = {};
    put32(logical + 4, 0);           // index number
    put32(logical + 8, 0);           // real index it uses
    put32(logical + 13, 0xffffffff); // not a foreign key
    logical[23] = kPrimaryKeyIndexType;
    out.insert(out.end(), logical, logical + sizeof logical);
    appendName(out, "PrimaryKey");
  }
  out.push_back(0xff);  // end of the (empty) list of per-column long-value maps
  out.push_back(0xff);
  // The length goes in last, once every part has been appended.
  put32(&out[kTdefLength], static_cast<std::uint32_t>(out.size()));
  return out;
}

}  // namespace

void writeTableDefinition(PageFile& file, const TableDefinition& table) {
  const std::vector<std::uint8_t> bytes = serialise(table);
  std::uint8_t page[kPageSize];
  std::size_t at = 0;
  std::uint32_t current = table.firstPage;
  bool first = true;
  // The first page takes the serialised bytes as they are, header included; each later page gets
  // its own short header and takes the rest after it.
  while (at < bytes.size()) {
    std::memset(page, 0, sizeof page);
    std::size_t used;
    if (first) {
      used = std::min(bytes.size(), kPageSize);
      std::memcpy(page, bytes.data(), used);
    } else {
      page[0] = kPageTableDefinition;
      page[1] = 0x01;
      used = std::min(bytes.size() - at, kPageSize - kTdefContinuationHeader);
      std::memcpy(page + kTdefContinuationHeader, bytes.data() + at, used);
      used += kTdefContinuationHeader;
    }
    at += first ? used : used - kTdefContinuationHeader;
    // A next page is allocated only while bytes remain, so the last page links to 0; with bytes
    // one page plus 10 long, the second page holds those 10 after its header and ends the chain.
    const std::uint32_t next = at < bytes.size() ? file.allocate() : 0;
    put32(page + kTdefNextPage, next);
    // Offset 2 holds the free space left on the page.
    put16(page + 2, static_cast<std::uint16_t>(kPageSize - used));
    file.write(current, page);
    current = next;
    first = false;
  }
}

}  // namespace jet4
