#include "platform/exclusive_hold.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::unique_ptr<ExclusiveHold> ExclusiveHold::tryTake(const std::string& lockFile) {
  // flock belongs to the open file and ends when the process ends. The file is removed
  // when the hold is given back, so a process that opened the old file just before
  // that may lock a file no longer in the folder: it then tries again on the new one.
  for (;;) {
    const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw HoldError(lockFile, std::strerror(errno));
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      close(fd);
      if (error == EWOULDBLOCK) return nullptr;
      throw HoldError(lockFile, std::strerror(error));
    }
    struct stat held, named;
    if (fstat(fd, &held) == 0 && stat(lockFile.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      return std::unique_ptr<ExclusiveHold>(new ExclusiveHold(lockFile, fd));
    }
    close(fd);
  }
}

ExclusiveHold::~ExclusiveHold() {
  // Removed while still locked, so nobody can lock this file after we let it go.
  unlink(path_.c_str());
  close(static_cast<int>(handle_));
}

bool FileNameFits(const std::string& folder, const std::string& name) {
  long limit = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = 255;
  return name.size() <= static_cast<std::size_t>(limit);
}

}  // namespace platform
