/*
 * Fills one page with rows placed from its end downward while the two-byte offset table grows up
 * from the header, so a row fits only while the two do not overlap. Row count and free space are
 * stamped by bytes(), so the page is read out after the last add.
 */
#include "row_page.h"

#include <cstring>
#include <stdexcept>

namespace jet4 {

RowPage::RowPage(std::uint32_t page, std::uint32_t owner, bool longValues) : page_(page) {
  buf_[0] = kPageData;
  buf_[1] = 0x01;
  if (longValues) std::memcpy(&buf_[kDataOwner], "LVAL", 4);
  else put32(&buf_[kDataOwner], owner);
}

std::size_t RowPage::capacity() { return kPageSize - kDataRowOffsets - 2; }

bool RowPage::fits(std::size_t length) const {
  if (rows_ >= kMaxRowsPerPage) return false;
  // The header already counts the offset slot the new row would take.
  const std::size_t header = kDataRowOffsets + 2 * (rows_ + 1);
  return header + length <= top_;
}

unsigned RowPage::add(const std::uint8_t* data, std::size_t length) {
  if (!fits(length)) throw std::logic_error("row does not fit the page");
  top_ -= length;
  if (length) std::memcpy(&buf_[top_], data, length);
  put16(&buf_[kDataRowOffsets + 2 * rows_], static_cast<std::uint16_t>(top_));
  return rows_++;
}

const std::uint8_t* RowPage::bytes() {
  put16(&buf_[kDataRowCount], static_cast<std::uint16_t>(rows_));
  put16(&buf_[kDataFreeSpace], static_cast<std::uint16_t>(top_ - (kDataRowOffsets + 2 * rows_)));
  return buf_.data();
}

}  // namespace jet4
