#include "platform/exclusive_read_file.h"

#include "platform/file_refusal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// True when another process holds a POSIX record lock on any part of the open file (the
// way a program run through a compatibility layer, or a file server, locks a database).
bool recordLockedElsewhere(int fd) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = 0;
  probe.l_len = 0;  // the whole file
  return ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

}  // namespace

std::unique_ptr<ExclusiveReadFile> ExclusiveReadFile::open(const std::string& path, Refusal& refusal,
                                                           std::string& why) {
  refusal = Refusal::Missing;
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0) {
    why = cannotOpenReason(errno);
    return nullptr;
  }
  if (!S_ISREG(named.st_mode)) {
    why = notAFileReason(named.st_mode);
    return nullptr;
  }
  // Non-blocking and without a controlling terminal, in case the name now leads elsewhere;
  // fstat below checks what was really opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    why = cannotOpenReason(errno);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = notAFileReason(st.st_mode);
    ::close(fd);
    return nullptr;
  }
  // An advisory exclusive lock, held until the destructor.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    refusal = err == EWOULDBLOCK ? Refusal::InUse : Refusal::Locked;
    why = err == EWOULDBLOCK ? std::string("il file è in uso da un altro programma")
                             : std::string("impossibile bloccare il file (") + std::strerror(err) + ")";
    return nullptr;
  }
  if (recordLockedElsewhere(fd)) {
    ::close(fd);
    refusal = Refusal::InUse;
    why = "il file è in uso da un altro programma";
    return nullptr;
  }
  return std::unique_ptr<ExclusiveReadFile>(new ExclusiveReadFile(fd, static_cast<long long>(st.st_size)));
}

ExclusiveReadFile::~ExclusiveReadFile() {
  const int fd = static_cast<int>(handle_);
  ::flock(fd, LOCK_UN);
  ::close(fd);
}

long long ExclusiveReadFile::readAt(void* buffer, std::size_t count, long long offset) const {
  return ::pread(static_cast<int>(handle_), buffer, count, static_cast<off_t>(offset));
}

}  // namespace platform

namespace platform {

bool lockedByAnotherProcess(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  bool held = false;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    held = recordLockedElsewhere(fd);
    // A whole-file lock of the other kind: taken and given back at once when free.
    if (!held && ::flock(fd, LOCK_EX | LOCK_NB) != 0) held = errno == EWOULDBLOCK;
  }
  ::close(fd);
  return held;
}

}  // namespace platform
