/*
 * Opens the output with POSIX calls, writes each page with pwrite at page × 4096, and at close
 * checks that the size equals the allocated page count.
 */
#include "page_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "jet4_layout.h"

namespace jet4 {

PageFile::PageFile(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
}

PageFile::~PageFile() {
  if (fd_ >= 0) ::close(fd_);
}

void PageFile::write(std::uint32_t page, const std::uint8_t* data) {
  const off_t offset = static_cast<off_t>(page) * static_cast<off_t>(kPageSize);
  std::size_t done = 0;
  // pwrite may write less than asked, so the loop resumes from done, and it retries on EINTR.
  while (done < kPageSize) {
    const ssize_t n = ::pwrite(fd_, data + done, kPageSize - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
    }
    done += static_cast<std::size_t>(n);
  }
}

void PageFile::close() {
  if (fd_ < 0) return;
  struct stat st {};
  // The size is set by the highest offset written, so this check catches an unwritten last page.
  // fd_ is cleared before the throw, so the destructor will not close it again.
  const bool complete = ::fstat(fd_, &st) == 0 &&
                        st.st_size == static_cast<off_t>(next_) * static_cast<off_t>(kPageSize);
  const int rc = ::close(fd_);
  fd_ = -1;
  if (rc != 0 || !complete) throw std::runtime_error("cannot complete " + path_);
}

}  // namespace jet4
