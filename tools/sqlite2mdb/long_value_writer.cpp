/*
 * Puts memo text that leaves its row onto long-value pages and returns the 12-byte field that
 * points to it. A value that fits one page shares the current page with other values; a longer
 * value spans consecutive pages linked by page rows. The current page is written only when it is
 * replaced or flush() runs.
 */
#include "long_value_writer.h"

#include <stdexcept>
#include <vector>

#include "jet4_layout.h"

namespace jet4 {

// Byte 3 is overwritten with the storage flag, so only three bytes hold the length, hence the
// 0xffffff limit.
std::string memoField(std::uint32_t length, std::uint8_t storage, std::uint32_t pageRow) {
  if (length > 0xffffff) throw std::runtime_error("memo longer than 16 MB");
  std::uint8_t field[kMemoHeaderSize] = {};
  put32(field, length);
  field[3] = storage;
  put32(field + 4, pageRow);
  return std::string(reinterpret_cast<const char*>(field), sizeof field);
}

void LongValueWriter::replaceCurrent(std::unique_ptr<RowPage> page) {
  flush();
  current_ = std::move(page);
}

void LongValueWriter::flush() {
  if (current_) file_.write(current_->page(), current_->bytes());
  current_.reset();
}

std::string LongValueWriter::store(const std::string& ucs2) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(ucs2.data());
  const std::size_t length = ucs2.size();
  if (length <= RowPage::capacity()) {
    if (!current_ || !current_->fits(length))
      replaceCurrent(std::make_unique<RowPage>(file_.allocate(), 0, true));
    const unsigned row = current_->add(data, length);
    return memoField(static_cast<std::uint32_t>(length), kMemoSingleLongValue, pageRow(current_->page(), row));
  }
  // Each link holds the next link's page row, then as much text as a page takes;
  // the last link's page keeps taking smaller values afterwards.
  const std::size_t chunk = RowPage::capacity() - 4;
  // This is a ceiling division: a value of 2·chunk+1 bytes needs 3 links.
  const auto links = static_cast<std::uint32_t>((length + chunk - 1) / chunk);
  const std::uint32_t first = file_.allocateRun(links);
  std::vector<std::uint8_t> row;
  for (std::uint32_t k = 0; k < links; ++k) {
    auto page = std::make_unique<RowPage>(first + k, 0, true);
    const std::size_t begin = k * chunk;
    const std::size_t size = std::min(chunk, length - begin);
    row.assign(4, 0);
    // The last link keeps a zero successor.
    if (k + 1 < links) put32(row.data(), pageRow(first + k + 1, 0));
    row.insert(row.end(), data + begin, data + begin + size);
    page->add(row.data(), row.size());
    if (k + 1 < links) file_.write(page->page(), page->bytes());
    else replaceCurrent(std::move(page));
  }
  return memoField(static_cast<std::uint32_t>(length), kMemoLongValueChain, pageRow(first, 0));
}

}  // namespace jet4
