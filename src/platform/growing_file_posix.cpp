#include "platform/growing_file_system.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform::growing_file_calls {

// A descriptor keeps reading the same file after the writer renames it into place.
int openWhileWritten(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY); }
long readSome(int fd, char* into, std::size_t size) { return static_cast<long>(::read(fd, into, size)); }
void closeFile(int fd) { ::close(fd); }

}  // namespace platform::growing_file_calls
