#include "primary_key_index.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "jet4_layout.h"

namespace jet4 {
namespace {

constexpr unsigned kMaxKeyWidth = 20;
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

// One page of index entries; a set bit in the entry mask marks where an entry ends.
void writeIndexPage(PageFile& file, std::uint32_t page, std::uint8_t type, std::uint32_t owner, std::uint32_t prev,
                    std::uint32_t next, const std::vector<std::string>& entries) {
  std::uint8_t buf[kPageSize] = {};
  buf[0] = type;
  buf[1] = 0x01;
  put32(buf + kIndexOwner, owner);
  put32(buf + kIndexPrevPage, prev);
  put32(buf + kIndexNextPage, next);
  std::size_t used = 0;
  for (const std::string& e : entries) {
    std::memcpy(buf + kIndexEntriesStart + used, e.data(), e.size());
    used += e.size();
    buf[kIndexEntryMask + used / 8] |= static_cast<std::uint8_t>(1u << (used % 8));
  }
  put16(buf + 2, static_cast<std::uint16_t>(kEntryRoom - used));
  file.write(page, buf);
}

}  // namespace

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
    if (row[i].kind == SourceValue::kNull) throw std::runtime_error("column " + column.name + ": Null in the primary key");
    std::uint8_t little[4] = {};
    encodeFixed(column, row[i], little);
    const unsigned bytes = keyBytes(column.type);
    std::uint32_t v = 0;
    for (unsigned k = 0; k < bytes; ++k) v |= static_cast<std::uint32_t>(little[k]) << (8 * k);
    // Ascending entries: flag 0x7f, then the value big endian with its sign bit
    // flipped, so that comparing bytes orders negative before positive numbers.
    e[at++] = 0x7f;
    putBigEndian(&e[at], v ^ (1u << (8 * bytes - 1)), bytes);
    at += bytes;
  }
  putBigEndian(&e[at], pageRow, 4);
  entries_.push_back(e);
}

std::uint32_t PrimaryKeyIndex::write(PageFile& file, std::uint32_t tableDefinitionPage) {
  const unsigned width = keyWidth_ + 4;
  std::sort(entries_.begin(), entries_.end(),
            [width](const Entry& a, const Entry& b) { return std::memcmp(a.data(), b.data(), width) < 0; });

  // Each level is a list of pages, each page a list of entries.
  std::vector<std::string> level;
  level.reserve(entries_.size());
  for (const Entry& e : entries_) level.emplace_back(reinterpret_cast<const char*>(e.data()), width);
  std::uint8_t type = kPageIndexLeaf;
  for (;;) {
    std::vector<std::vector<std::string>> pages(1);
    std::size_t used = 0;
    for (std::string& e : level) {
      if (used + e.size() > kEntryRoom) {
        pages.emplace_back();
        used = 0;
      }
      used += e.size();
      pages.back().push_back(std::move(e));
    }
    const auto count = static_cast<std::uint32_t>(pages.size());
    const std::uint32_t first = file.allocateRun(count);
    std::vector<std::string> parents;
    for (std::uint32_t p = 0; p < count; ++p) {
      const std::uint32_t prev = p > 0 ? first + p - 1 : 0;
      const std::uint32_t next = p + 1 < count ? first + p + 1 : 0;
      writeIndexPage(file, first + p, type, tableDefinitionPage, prev, next, pages[p]);
      if (count > 1 && !pages[p].empty()) {
        // A node entry repeats the last entry of its child and names the child page.
        std::string parent = pages[p].back();
        if (type == kPageIndexNode) parent.resize(parent.size() - 4);  // drop the grandchild pointer
        std::uint8_t child[4];
        putBigEndian(child, first + p, 4);
        parent.append(reinterpret_cast<const char*>(child), 4);
        parents.push_back(std::move(parent));
      }
    }
    if (count == 1) return first;
    level = std::move(parents);
    type = kPageIndexNode;
  }
}

}  // namespace jet4
