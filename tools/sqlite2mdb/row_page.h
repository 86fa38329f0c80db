// One data page being filled with rows: table rows, long values (memo text) or
// usage-map rows. Rows are placed from the end of the page towards its header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "jet4_layout.h"

namespace jet4 {

class RowPage {
 public:
  // owner: the table definition page the rows belong to; long-value pages carry "LVAL".
  RowPage(std::uint32_t page, std::uint32_t owner, bool longValues = false);

  std::uint32_t page() const { return page_; }
  unsigned rowCount() const { return rows_; }
  bool fits(std::size_t length) const;
  // Largest row an empty page takes.
  static std::size_t capacity();
  // Returns the row number.
  unsigned add(const std::uint8_t* data, std::size_t length);
  const std::uint8_t* bytes();  // the finished page

 private:
  std::array<std::uint8_t, kPageSize> buf_{};
  std::uint32_t page_;
  unsigned rows_ = 0;
  std::size_t top_ = kPageSize;  // start of the lowest row
};

}  // namespace jet4
