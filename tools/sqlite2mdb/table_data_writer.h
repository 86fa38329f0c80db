// Streams the rows of one table onto its data pages, memo text onto long-value
// pages, and hands every row's key to the primary-key index.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "access_type.h"
#include "long_value_writer.h"
#include "page_file.h"
#include "row_page.h"
#include "value_encoding.h"

namespace jet4 {

class PrimaryKeyIndex;

// Where each column sits in a row: fixed columns at an offset after the column
// count, variable ones by their number in the row's offset table.
struct ColumnLayout {
  std::vector<unsigned> fixedOffset;  // per column, for fixed columns
  std::vector<unsigned> varIndex;     // per column, for variable columns
  unsigned fixedBytes = 0;
  unsigned varColumns = 0;
};
ColumnLayout layoutOf(const std::vector<ColumnSpec>& columns);

class TableDataWriter {
 public:
  TableDataWriter(PageFile& file, LongValueWriter& longValues, const std::vector<ColumnSpec>& columns,
                  std::uint32_t tableDefinitionPage, PrimaryKeyIndex* index);

  // Stores the row's first storedColumns columns (see MdbWriter::addRow).
  void addRow(const std::vector<SourceValue>& values, std::size_t storedColumns);
  void addRow(const std::vector<SourceValue>& values) { addRow(values, values.size()); }
  void finish();

  std::uint32_t rowCount() const { return rowCount_; }
  const std::vector<std::uint32_t>& dataPages() const { return dataPages_; }

 private:
  void encodeRow(const std::vector<SourceValue>& values, std::size_t storedColumns);

  PageFile& file_;
  LongValueWriter& longValues_;
  const std::vector<ColumnSpec>& columns_;
  ColumnLayout layout_;
  std::uint32_t tdefPage_;
  PrimaryKeyIndex* index_;
  std::unique_ptr<RowPage> page_;
  std::vector<std::uint32_t> dataPages_;
  std::uint32_t rowCount_ = 0;
  std::vector<std::uint8_t> row_;
  std::vector<std::uint16_t> varOffsets_;
};

}  // namespace jet4
