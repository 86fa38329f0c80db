// The output file as an array of 4096-byte pages. Pages are numbered as they are
// allocated and may be written in any order (table definitions, for instance,
// are written last, when their row counts and maps are known).
#pragma once

#include <cstdint>
#include <string>

namespace jet4 {

class PageFile {
 public:
  explicit PageFile(const std::string& path);  // creates or truncates; throws on failure
  ~PageFile();
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;

  std::uint32_t allocate() { return next_++; }
  // Consecutive pages, so that a chain can name its successors before they are written.
  std::uint32_t allocateRun(std::uint32_t count) {
    const std::uint32_t first = next_;
    next_ += count;
    return first;
  }
  std::uint32_t pageCount() const { return next_; }

  void write(std::uint32_t page, const std::uint8_t* data);
  void close();  // checks that every allocated page reached the disk

 private:
  std::string path_;
  int fd_ = -1;
  std::uint32_t next_ = 0;
};

}  // namespace jet4
