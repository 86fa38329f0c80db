#include "platform/input_file.h"

#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <ext/stdio_filebuf.h>

#include "platform/file_refusal.h"

namespace platform {

namespace {

// A stream over a descriptor this object owns (and closes).
class DescriptorStream : public std::istream {
 public:
  explicit DescriptorStream(int fd) : std::istream(nullptr), buffer_(fd, std::ios::in | std::ios::binary, 1 << 16) {
    rdbuf(&buffer_);
  }

 private:
  __gnu_cxx::stdio_filebuf<char> buffer_;
};

}  // namespace

std::string fileRefusal(const std::string& path) {
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0) return cannotOpenReason(errno);
  if (!S_ISREG(named.st_mode)) return notAFileReason(named.st_mode);
  return {};
}

std::unique_ptr<std::istream> openInputFile(const std::string& path) {
  const auto refuse = [&path](const std::string& why) {
    return std::runtime_error("Impossibile aprire il file " + path + ": " + why);
  };
  // Non-blocking, so that a FIFO put there after any check does not stop us here; fstat
  // then says what was really opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw refuse(cannotOpenReason(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const std::string why = notAFileReason(st.st_mode);
    ::close(fd);
    throw refuse(why);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::make_unique<DescriptorStream>(fd);
}

}  // namespace platform
