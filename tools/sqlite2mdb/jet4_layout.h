// Byte layout of the Jet 4 pages this writer produces. Offsets are those that
// libmdb (mdbtools) and mdb-reader read; fields no reader looks at stay zero.
#pragma once

#include <cstddef>
#include <cstdint>

namespace jet4 {

constexpr std::size_t kPageSize = 4096;

enum PageType : std::uint8_t {
  kPageDatabaseDefinition = 0x00,
  kPageData = 0x01,
  kPageTableDefinition = 0x02,
  kPageIndexNode = 0x03,
  kPageIndexLeaf = 0x04,
  kPageUsageMap = 0x05,
};

// Data pages (also long-value pages and the pages that hold usage-map rows).
constexpr std::size_t kDataFreeSpace = 2;
constexpr std::size_t kDataOwner = 4;          // first page of the owning table definition
constexpr std::size_t kDataRowCount = 12;
constexpr std::size_t kDataRowOffsets = 14;    // one uint16 per row, rows grow down from the page end
constexpr unsigned kMaxRowsPerPage = 255;      // a row pointer keeps the row number in one byte

// A row pointer ("page row") packs page << 8 | row.
inline std::uint32_t pageRow(std::uint32_t page, unsigned row) { return page << 8 | row; }

// Table definition header.
constexpr std::size_t kTdefNextPage = 4;
constexpr std::size_t kTdefLength = 8;
constexpr std::size_t kTdefRowCount = 16;
constexpr std::size_t kTdefTableType = 40;
constexpr std::size_t kTdefMaxColumns = 41;
constexpr std::size_t kTdefVarColumns = 43;
constexpr std::size_t kTdefColumns = 45;
constexpr std::size_t kTdefLogicalIndexes = 47;
constexpr std::size_t kTdefRealIndexes = 51;
constexpr std::size_t kTdefUsedPagesMap = 55;
constexpr std::size_t kTdefFreePagesMap = 59;
constexpr std::size_t kTdefBodyStart = 63;
constexpr std::size_t kTdefContinuationHeader = 8;
constexpr std::uint8_t kUserTable = 0x4e;
constexpr std::uint8_t kSystemTable = 0x53;
constexpr std::size_t kRealIndexEntry = 12;
constexpr std::size_t kColumnEntry = 25;
constexpr std::size_t kRealIndexDefinition = 52;
constexpr std::size_t kLogicalIndexDefinition = 28;

// Column flags.
constexpr std::uint8_t kColumnFixed = 0x01;
constexpr std::uint8_t kColumnNullable = 0x02;

// Index pages.
constexpr std::size_t kIndexOwner = 4;
constexpr std::size_t kIndexPrevPage = 12;
constexpr std::size_t kIndexNextPage = 16;
constexpr std::size_t kIndexTailPage = 20;
constexpr std::size_t kIndexPrefixLength = 24;
constexpr std::size_t kIndexEntryMask = 27;
constexpr std::size_t kIndexEntriesStart = 0x1e0;
constexpr std::uint8_t kIndexUnique = 0x01;
constexpr std::uint8_t kIndexRequired = 0x08;
constexpr std::uint8_t kPrimaryKeyIndexType = 0x01;

// Usage maps: a type 1 map row lists bitmap pages, each covering this many pages.
constexpr std::uint32_t kPagesPerUsageMapPage = (kPageSize - 4) * 8;

// Memo header inside a row.
constexpr std::size_t kMemoHeaderSize = 12;
constexpr std::uint8_t kMemoInline = 0x80;
constexpr std::uint8_t kMemoSingleLongValue = 0x40;
constexpr std::uint8_t kMemoLongValueChain = 0x00;

inline void put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void put64(std::uint8_t* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace jet4
