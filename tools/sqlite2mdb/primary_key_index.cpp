/*
 * Builds the primary key B-tree when every key column is Integer or Long. add() encodes each key
 * as bytes that sort by memcmp and appends the row's page row. write() sorts these entries, writes
 * them as leaf pages, and stacks node levels until one page remains, which it returns as the root.
 */
#include "primary_key_index.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "jet4_layout.h"

namespace jet4 {
namespace {

// Each key column costs a flag byte plus 2 or 4 bytes, so four Long columns (20 bytes) pass and
// five fail.
constexpr unsigned kMaxKeyWidth = 20;
// This leaves 4096 - 0x1e0 = 3616 bytes for entries on each page.
constexpr std::size_t kEntryRoom = kPageSize - kIndexEntriesStart;

unsigned keyBytes(AccessType type) {
  switch (type) {
    case AccessType::kInteger: return 2;
    case AccessType::kLong: return 4;
    default: return 0;
  }
}

void putBigEndian(std::uint8_t* out, std::uint32_t value, unsigned bytes) {
  for (unsigned k = 0; k < bytes; ++k) out[k] = static_cast<std::uint8_t>(value >> (8 * (bytes - 1 - k)));
}

// One page of index entries (count entries of `width` bytes, `stride` apart in
// memory); a set bit in the entry mask marks where an entry ends.
void writeIndexPage(PageFile& file, std::uint32_t page, std::uint8_t type, std::uint32_t owner, std::uint32_t prev,
                    std::uint32_t next, const std::uint8_t* entries, std::size_t stride, std::size_t width,
                    std::size_t count) {
  std::uint8_t buf[kPageSize] = {};
  buf[0] = type;
  buf[1] = 0x01;
  put32(buf + kIndexOwner, owner);
  put32(buf + kIndexPrevPage, prev);
  put32(buf + kIndexNextPage, next);
  std::size_t used = 0;
  for (std::size_t k = 0; k < count; ++k) {
    std::memcpy(buf + kIndexEntriesStart + used, entries + k * stride, width);
    used += width;
    // Mask bits are set at byte offsets from the entries' start: two 9-byte entries set bits 9 and
    // 18.
    buf[kIndexEntryMask + used / 8] |= static_cast<std::uint8_t>(1u << (used % 8));
  }
  put16(buf + 2, static_cast<std::uint16_t>(kEntryRoom - used));
  file.write(page, buf);
}

}  // namespace

// Any other key type rules the index out, and so does having no key column at all.
bool PrimaryKeyIndex::supports(const std::vector<ColumnSpec>& columns) {
  unsigned width = 0;
  bool any = false;
  for (const ColumnSpec& c : columns) {
    if (!c.primaryKey) continue;
    any = true;
    const unsigned bytes = keyBytes(c.type);
    if (bytes == 0) return false;
    width += 1 + bytes;
  }
  return any && width <= kMaxKeyWidth;
}

PrimaryKeyIndex::PrimaryKeyIndex(const std::vector<ColumnSpec>& columns) : columns_(columns) {
  for (unsigned i = 0; i < columns.size(); ++i) {
    if (!columns[i].primaryKey) continue;
    keyColumns_.push_back(i);
    keyWidth_ += 1 + keyBytes(columns[i].type);
  }
}

void PrimaryKeyIndex::add(const std::vector<SourceValue>& row, std::uint32_t pageRow) {
  Entry e{};
  unsigned at = 0;
  for (unsigned i : keyColumns_) {
    const ColumnSpec& column = columns_[i];
    // This runtime_error is caught by MdbWriter, which prefixes the table and row.
    if (row[i].kind == SourceValue::kNull) throw std::runtime_error("column " + column.name + ": Null in the primary key");
    std::uint8_t little[4] = {};
    encodeFixed(column, row[i], little);
    const unsigned bytes = keyBytes(column.type);
    std::uint32_t v = 0;
    for (unsigned k = 0; k < bytes; ++k) v |= static_cast<std::uint32_t>(little[k]) << (8 * k);
    // Ascending entries: flag 0x7f, then the value big endian with its sign bit
    // flipped, so that comparing bytes orders negative before positive numbers.
    e[at++] = 0x7f;
    // For example, Integer -1 (0xffff) becomes 7f ff and Integer 1 becomes 80 01, so -1 sorts
    // first.
    putBigEndian(&e[at], v ^ (1u << (8 * bytes - 1)), bytes);
    at += bytes;
  }
  // Ending the entry with the page row orders equal keys by row location.
  putBigEndian(&e[at], pageRow, 4);
  entries_.push_back(e);
}

std::uint32_t PrimaryKeyIndex::write(PageFile& file, std::uint32_t tableDefinitionPage) {
  const std::size_t leafWidth = keyWidth_ + 4;
  // The comparison spans key and page row, but not the unused tail of Entry.
  std::sort(entries_.begin(), entries_.end(),
            [leafWidth](const Entry& a, const Entry& b) { return std::memcmp(a.data(), b.data(), leafWidth) < 0; });

  // Leaves are written straight from the sorted entries; each node level holds, per
  // page of the level below, that page's last entry followed by the page number.
  const std::uint8_t* base = entries_.empty() ? nullptr : entries_[0].data();
  std::size_t stride = sizeof(Entry);
  std::size_t width = leafWidth;
  std::size_t count = entries_.size();
  std::uint8_t type = kPageIndexLeaf;
  std::vector<std::uint8_t> nodes;
  for (;;) {
    const std::size_t perPage = kEntryRoom / width;
    // An empty table still gets one empty leaf, which becomes the root.
    const auto pages = static_cast<std::uint32_t>(count == 0 ? 1 : (count + perPage - 1) / perPage);
    const std::uint32_t first = file.allocateRun(pages);
    std::vector<std::uint8_t> parents;
    if (pages > 1) parents.reserve(pages * (leafWidth + 4));
    for (std::uint32_t p = 0; p < pages; ++p) {
      const std::size_t begin = p * perPage;
      const std::size_t n = std::min(perPage, count - begin);
      // A level's pages are consecutive, so prev and next are its neighbours, with 0 at either
      // end.
      writeIndexPage(file, first + p, type, tableDefinitionPage, p > 0 ? first + p - 1 : 0,
                     p + 1 < pages ? first + p + 1 : 0, base + begin * stride, stride, width, n);
      if (pages > 1) {
        const std::uint8_t* last = base + (begin + n - 1) * stride;
        parents.insert(parents.end(), last, last + leafWidth);  // key and page row, not the grandchild
        std::uint8_t child[4];
        putBigEndian(child, first + p, 4);
        parents.insert(parents.end(), child, child + 4);
      }
    }
    if (pages == 1) {
      entries_.clear();
      entries_.shrink_to_fit();
      return first;
    }
    nodes = std::move(parents);
    base = nodes.data();
    // Node entries are leaf-width plus a child page number. With a Long key (9-byte leaves), a
    // page holds 401 entries, so 1000 rows need 3 leaves, and their three 13-byte node entries
    // form a one-page root.
    width = stride = leafWidth + 4;
    count = pages;
    type = kPageIndexNode;
  }
}

}  // namespace jet4
