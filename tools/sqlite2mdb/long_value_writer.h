// Stores memo text that does not stay inside its row on long-value ("LVAL") pages:
// in one row when it fits a page, otherwise as a chain of rows, one page each.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "page_file.h"
#include "row_page.h"

namespace jet4 {

class LongValueWriter {
 public:
  explicit LongValueWriter(PageFile& file) : file_(file) {}
  ~LongValueWriter() = default;

  // Stores the UCS-2 bytes and returns the 12-byte memo field that points to them.
  std::string store(const std::string& ucs2);
  void flush();

 private:
  void replaceCurrent(std::unique_ptr<RowPage> page);

  PageFile& file_;
  std::unique_ptr<RowPage> current_;
};

// The 12-byte memo field of a row, for text kept inside the row it is followed by the text.
std::string memoField(std::uint32_t length, std::uint8_t storage, std::uint32_t pageRow);

}  // namespace jet4
