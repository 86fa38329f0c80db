// The "PrimaryKey" index of a table: every row's key with its page row, sorted
// and written as a B-tree of index pages (leaves, then node levels up to one root).
// Keys of Integer and Long columns are indexed; the entries of other types would
// need Access's text sort weights, which this writer does not reproduce.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "access_type.h"
#include "page_file.h"
#include "value_encoding.h"

namespace jet4 {

class PrimaryKeyIndex {
 public:
  // True when the table declares a primary key that can be indexed.
  static bool supports(const std::vector<ColumnSpec>& columns);

  explicit PrimaryKeyIndex(const std::vector<ColumnSpec>& columns);

  const std::vector<unsigned>& keyColumns() const { return keyColumns_; }
  void add(const std::vector<SourceValue>& row, std::uint32_t pageRow);

  // Sorts the entries and writes the tree; returns the root page.
  std::uint32_t write(PageFile& file, std::uint32_t tableDefinitionPage);
  std::uint32_t entryCount() const { return static_cast<std::uint32_t>(entries_.size()); }

 private:
  using Entry = std::array<std::uint8_t, 24>;  // key bytes (at most 20), then page row (big endian)

  const std::vector<ColumnSpec>& columns_;
  std::vector<unsigned> keyColumns_;
  unsigned keyWidth_ = 0;
  std::vector<Entry> entries_;
};

}  // namespace jet4
