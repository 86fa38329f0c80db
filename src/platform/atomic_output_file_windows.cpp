/*
 * Windows versions of the system_calls, on the C runtime's descriptor functions with UTF-8 paths
 * turned into wide names, and failures reported through errno. There is no folder sync (the rename
 * is write-through), and copies always pass through a buffer.
 */
#include "platform/atomic_output_file_system.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <random>
#include <vector>

namespace platform::system_calls {

namespace {

std::wstring wide(const std::string& utf8) { return std::filesystem::u8path(utf8).wstring(); }

}  // namespace

// Creates "<prefix><random>" exclusively; returns the descriptor (-1 and errno on failure).
int createExclusive(const std::string& prefix, std::string& name) {
  std::random_device random;
  // A random number is appended; only EEXIST leads to another of up to 100 tries.
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = prefix + std::to_string(random());
    int fd = -1;
    // _SH_DENYRW keeps any other open out while the file is written.
    const errno_t error = _wsopen_s(&fd, wide(name).c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT,
                                    _SH_DENYRW, _S_IREAD | _S_IWRITE);
    if (error == 0) return fd;
    if (error != EEXIST) {
      errno = error;
      return -1;
    }
  }
  errno = EEXIST;
  return -1;
}
long writeSome(int fd, const char* data, std::size_t size) {
  // The cap of 0x40000000 bytes keeps the count within unsigned and the int result; flushAll loops
  // for the rest.
  return _write(fd, data, static_cast<unsigned>(size > 0x40000000 ? 0x40000000 : size));
}
int syncFile(int fd) { return _commit(fd); }
int openForReading(const std::string& path) {
  int fd = -1;
  const errno_t error = _wsopen_s(&fd, wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0);
  if (error != 0) {
    errno = error;
    return -1;
  }
  return fd;
}
long copySome(int from, int to, std::size_t size, bool* readFailed) {
  std::vector<char> buffer(size < (1u << 20) ? size : (1u << 20));
  const int got = _read(from, buffer.data(), static_cast<unsigned>(buffer.size()));
  if (got <= 0) {
    *readFailed = got < 0;
    return got;
  }
  for (int done = 0; done < got;) {
    const int written = _write(to, buffer.data() + done, static_cast<unsigned>(got - done));
    if (written <= 0) {
      // A write of 0 bytes reads as a full disk, as on POSIX.
      if (written == 0) errno = ENOSPC;
      *readFailed = false;
      return -1;
    }
    done += written;
  }
  return got;
}
int closeFile(int fd) { return _close(fd); }
int replaceFile(const std::string& from, const std::string& to) {
  if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
  // Only access denied keeps its meaning; every other failure becomes EIO.
  errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
  return -1;
}
void removeFile(const std::string& name) { _wunlink(wide(name).c_str()); }
void syncFolder(const std::string&) {}
bool isDirectory(const std::string& path) {
  std::error_code error;
  // symlink_status does not follow a link, and any error yields false.
  return std::filesystem::is_directory(std::filesystem::symlink_status(std::filesystem::u8path(path), error));
}
// ':' ends a drive prefix, so "C:a.csv" splits after the colon.
bool isSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

}  // namespace platform::system_calls
