/*
 * Turns each source row into Jet 4 row bytes and appends them to data pages, starting a new page
 * when the open one is full. encodeRow builds the row in the reused row_ buffer from the layout
 * computed once per table; long memo text goes through the LongValueWriter and comes back as the
 * bytes the row keeps. finish must follow the last addRow so the open page is written.
 */
#include "table_data_writer.h"

#include <cstring>
#include <stdexcept>

#include "jet4_layout.h"
#include "primary_key_index.h"

namespace jet4 {
namespace {

// Memo text up to this many bytes stays inside its row, as Access keeps short memos.
constexpr std::size_t kInlineMemoLimit = 256;

}  // namespace

// Offsets and numbers follow column order: for a 4-byte fixed column, a variable column and a
// 1-byte fixed column, fixedOffset is 0 and 4, fixedBytes 5, the variable column gets varIndex 0
// and varColumns is 1.
ColumnLayout layoutOf(const std::vector<ColumnSpec>& columns) {
  ColumnLayout layout;
  layout.fixedOffset.assign(columns.size(), 0);
  layout.varIndex.assign(columns.size(), 0);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (isFixedLength(columns[i].type)) {
      layout.fixedOffset[i] = layout.fixedBytes;
      layout.fixedBytes += fixedSize(columns[i].type);
    } else {
      layout.varIndex[i] = layout.varColumns++;
    }
  }
  return layout;
}

TableDataWriter::TableDataWriter(PageFile& file, LongValueWriter& longValues, const std::vector<ColumnSpec>& columns,
                                 std::uint32_t tableDefinitionPage, PrimaryKeyIndex* index)
    : file_(file), longValues_(longValues), columns_(columns), layout_(layoutOf(columns)),
      tdefPage_(tableDefinitionPage), index_(index) {}

void TableDataWriter::encodeRow(const std::vector<SourceValue>& values, std::size_t storedColumns) {
  // A row keeps the column count, fixed area, offset table and null mask of the table
  // as it was when the row was stored; columns added later are simply absent.
  const std::size_t n = storedColumns;
  const std::size_t maskBytes = (n + 7) / 8;
  unsigned fixedBytes = 0;
  unsigned varColumns = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Fixed offsets grow with the column number, so the last stored fixed column sets the size of
    // this row's fixed area.
    if (isFixedLength(columns_[i].type)) fixedBytes = layout_.fixedOffset[i] + fixedSize(columns_[i].type);
    else ++varColumns;
  }
  row_.assign(2 + fixedBytes, 0);
  put16(row_.data(), static_cast<std::uint16_t>(n));
  std::vector<std::uint8_t> nullMask(maskBytes, 0);  // a set bit means "not Null" (for Yes/No: "Yes")
  varOffsets_.assign(varColumns + 1, 0);

  for (std::size_t i = 0; i < n; ++i) {
    const ColumnSpec& column = columns_[i];
    const SourceValue& value = values[i];
    // A Yes/No value lives only in its mask bit; no row bytes are written for it.
    if (column.type == AccessType::kYesNo) {
      if (yesNoValue(value)) nullMask[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
      continue;
    }
    if (!isFixedLength(column.type)) continue;
    if (value.kind == SourceValue::kNull) continue;
    encodeFixed(column, value, &row_[2 + layout_.fixedOffset[i]]);
    nullMask[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
  }
  // Variable columns follow in the order of their numbers.
  for (std::size_t i = 0; i < n; ++i) {
    const ColumnSpec& column = columns_[i];
    if (isFixedLength(column.type)) continue;
    // Offsets count from the row's first byte, column count included; a Null column gets the same
    // offset as the next one, so it has zero length.
    varOffsets_[layout_.varIndex[i]] = static_cast<std::uint16_t>(row_.size());
    const SourceValue& value = values[i];
    if (value.kind == SourceValue::kNull) continue;
    if (column.type == AccessType::kOle) throw std::logic_error("OLE values are not written");
    std::string text = value.kind == SourceValue::kText ? value.text
                       : value.kind == SourceValue::kInteger ? std::to_string(value.integer)
                                                             : std::to_string(value.real);
    std::string bytes = utf8ToUcs2(text);
    if (column.type == AccessType::kText) {
      if (bytes.size() > definedLength(column))
        throw std::runtime_error("column " + column.name + ": text longer than Text(" +
                                 std::to_string(column.textLength) + "): '" + text + "'");
    } else if (bytes.size() <= kInlineMemoLimit) {
      bytes = memoField(static_cast<std::uint32_t>(bytes.size()), kMemoInline, 0) + bytes;
    } else {
      // Longer memos go to long-value pages, and the returned bytes are what the row keeps.
      bytes = longValues_.store(bytes);
    }
    row_.insert(row_.end(), bytes.begin(), bytes.end());
    nullMask[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
  }
  // Readers look for the offset table whenever the table has variable columns.
  if (layout_.varColumns > 0) {
    // The test uses the table's count, so a row that stores none of its variable columns still
    // gets a table holding only the end offset and a count of zero.
    const auto eod = static_cast<std::uint16_t>(row_.size());
    varOffsets_[varColumns] = eod;
    // The offset table is stored backwards: end of data first, column 0 last.
    for (std::size_t k = varColumns + 1; k-- > 0;) {
      // With two variable columns at offsets a and b, the bytes go eod, b, a, each low byte first,
      // then the count.
      row_.push_back(static_cast<std::uint8_t>(varOffsets_[k]));
      row_.push_back(static_cast<std::uint8_t>(varOffsets_[k] >> 8));
    }
    row_.push_back(static_cast<std::uint8_t>(varColumns));
    row_.push_back(static_cast<std::uint8_t>(varColumns >> 8));
  }
  row_.insert(row_.end(), nullMask.begin(), nullMask.end());
}

void TableDataWriter::addRow(const std::vector<SourceValue>& values, std::size_t storedColumns) {
  if (values.size() != columns_.size()) throw std::logic_error("row with the wrong number of values");
  // Columns past the stored count must be Null, since the row has no place for them.
  if (storedColumns == 0 || storedColumns > values.size())
    throw std::runtime_error("stored column count " + std::to_string(storedColumns) + " outside 1.." +
                             std::to_string(values.size()));
  for (std::size_t i = storedColumns; i < values.size(); ++i)
    if (values[i].kind != SourceValue::kNull)
      throw std::runtime_error("column " + columns_[i].name + " is not stored in this row but has a value");
  encodeRow(values, storedColumns);
  // Checked before a page is chosen, so a row that passes is measured against the space of a
  // freshly started page.
  if (row_.size() > RowPage::capacity())
    throw std::runtime_error("row of " + std::to_string(row_.size()) + " bytes exceeds a page");
  if (!page_ || !page_->fits(row_.size())) {
    // The full page is written before its replacement is allocated; dataPages_ keeps the pages in
    // allocation order.
    if (page_) file_.write(page_->page(), page_->bytes());
    page_ = std::make_unique<RowPage>(file_.allocate(), tdefPage_);
    dataPages_.push_back(page_->page());
  }
  const unsigned row = page_->add(row_.data(), row_.size());
  if (index_) index_->add(values, pageRow(page_->page(), row));
  ++rowCount_;
}

void TableDataWriter::finish() {
  if (page_) file_.write(page_->page(), page_->bytes());
  page_.reset();
}

}  // namespace jet4
