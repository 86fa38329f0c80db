#include "platform/exclusive_read_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Why a path that is not a regular file cannot be read as one.
std::string notAFile(mode_t mode) {
  if (S_ISDIR(mode)) return "è una cartella, non un file";
  if (S_ISFIFO(mode)) return "è una pipe (FIFO), non un file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "è un dispositivo, non un file";
  if (S_ISSOCK(mode)) return "è un socket, non un file";
  return "non è un file";
}

std::string cannotOpen(int err) {
  return err == ENOENT ? "il file non esiste" : std::string("impossibile aprire il file (") + std::strerror(err) + ")";
}

}  // namespace

std::unique_ptr<ExclusiveReadFile> ExclusiveReadFile::open(const std::string& path, Refusal& refusal,
                                                           std::string& why) {
  refusal = Refusal::Missing;
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0) {
    why = cannotOpen(errno);
    return nullptr;
  }
  if (!S_ISREG(named.st_mode)) {
    why = notAFile(named.st_mode);
    return nullptr;
  }
  // Non-blocking and without a controlling terminal, in case the name now leads elsewhere;
  // fstat below checks what was really opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    why = cannotOpen(errno);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = notAFile(st.st_mode);
    ::close(fd);
    return nullptr;
  }
  // An advisory exclusive lock, held until the destructor.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    refusal = Refusal::Locked;
    why = err == EWOULDBLOCK ? std::string("il file è in uso da un altro programma")
                             : std::string("impossibile bloccare il file (") + std::strerror(err) + ")";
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
