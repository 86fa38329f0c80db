#include "platform/atomic_output_file_system.h"

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::system_calls {

int createExclusive(const std::string& prefix, std::string& name) {
  std::vector<char> pattern(prefix.begin(), prefix.end());
  for (char c : std::string("XXXXXX")) pattern.push_back(c);
  pattern.push_back('\0');
  // mkostemp: O_CREAT | O_EXCL, mode 0600, never through an existing name or link.
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  name = pattern.data();
  ::fchmod(fd, S_IRUSR | S_IWUSR);  // state it rather than trust the C library
  return fd;
}
long writeSome(int fd, const char* data, std::size_t size) { return static_cast<long>(::write(fd, data, size)); }
int syncFile(int fd) { return ::fsync(fd); }
int openForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY); }
long copySome(int from, int to, std::size_t size, bool* readFailed) {
  // In the kernel (or the file system: a shared extent) where it can; by a buffer where
  // the two files do not allow it.
  const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, size, 0);
  if (copied >= 0 || (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)) {
    *readFailed = copied < 0 && (errno == EIO || errno == EBADF);
    return static_cast<long>(copied);
  }
  std::vector<char> buffer(std::min<std::size_t>(size, 1u << 20));
  const ssize_t got = ::read(from, buffer.data(), buffer.size());
  if (got <= 0) {
    *readFailed = got < 0;
    return static_cast<long>(got);
  }
  for (ssize_t done = 0; done < got;) {
    const ssize_t written = ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      *readFailed = false;
      return -1;
    }
    done += written;
  }
  return static_cast<long>(got);
}
int closeFile(int fd) { return ::close(fd); }
int replaceFile(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }
void removeFile(const std::string& name) { ::unlink(name.c_str()); }
// The rename must survive a crash as well as the data: sync the folder's entry list.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool isSeparator(char c) { return c == '/'; }

}  // namespace platform::system_calls
