#include "platform/growing_file_system.h"

#include <cerrno>

#include <io.h>

namespace platform::growing_file_calls {

// AtomicOutputFile opens its new file without sharing, and an open handle would stop
// its rename into place: readers read the file once it is complete.
int openWhileWritten(const std::string&) {
  errno = EACCES;
  return -1;
}
long readSome(int fd, char* into, std::size_t size) {
  return _read(fd, into, static_cast<unsigned>(size > 0x40000000 ? 0x40000000 : size));
}
void closeFile(int fd) { _close(fd); }

}  // namespace platform::growing_file_calls
