#include "platform/atomic_output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <streambuf>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <random>
#else
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

std::string inQuotes(const std::string& path) { return "\"" + path + "\""; }

// The cause in the user's words where we know it; the system's text otherwise.
std::string causeOf(int error) {
  switch (error) {
    case ENOENT: return "la cartella non esiste";
    case EACCES:
    case EPERM: return "permesso negato";
    case EROFS: return "il disco è protetto dalla scrittura";
    case EISDIR: return "al suo posto c'è una cartella";
    default: return std::strerror(error);
  }
}

bool isDiskFull(int error) {
#ifdef EDQUOT
  if (error == EDQUOT) return true;
#endif
  return error == ENOSPC || error == EFBIG;
}

[[noreturn]] void failWriting(const std::string& path, int error) {
  if (error == EFBIG) {
    throw OutputFileError(OutputFileError::Kind::DiskFull, path,
                          "Il file " + inQuotes(path) + " ha raggiunto la dimensione massima consentita: scrittura interrotta");
  }
  if (isDiskFull(error)) {
    throw OutputFileError(OutputFileError::Kind::DiskFull, path,
                          "Disco pieno durante la scrittura del file " + inQuotes(path));
  }
  throw OutputFileError(OutputFileError::Kind::Other, path,
                        "Errore durante la scrittura del file " + inQuotes(path) + ": " + causeOf(error));
}

[[noreturn]] void failCreating(const std::string& path, int error) {
  throw OutputFileError(isDiskFull(error) ? OutputFileError::Kind::DiskFull : OutputFileError::Kind::Other, path,
                        "Impossibile creare il file " + inQuotes(path) + ": " + causeOf(error));
}

// The few system calls, one place per platform.
#ifdef _WIN32
std::wstring wide(const std::string& utf8) { return std::filesystem::u8path(utf8).wstring(); }

// Creates "<prefix><random>" exclusively; returns the descriptor (-1 and errno on failure).
int createExclusive(const std::string& prefix, std::string& name) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = prefix + std::to_string(random());
    int fd = -1;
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
  return _write(fd, data, static_cast<unsigned>(size > 0x40000000 ? 0x40000000 : size));
}
int syncFile(int fd) { return _commit(fd); }
int closeFile(int fd) { return _close(fd); }
int replaceFile(const std::string& from, const std::string& to) {
  if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
  errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
  return -1;
}
void removeFile(const std::string& name) { _wunlink(wide(name).c_str()); }
void syncFolder(const std::string&) {}
bool isDirectory(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(std::filesystem::symlink_status(std::filesystem::u8path(path), error));
}
#else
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
#endif

bool isSeparator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\' || c == ':';
#else
  return c == '/';
#endif
}

}  // namespace

// A plain buffered writer on the descriptor that throws the cause of a failed write: an
// ostream keeps only "bad", and the user must learn that the disk was full.
class AtomicOutputFile::Buffer : public std::streambuf {
 public:
  Buffer(int fd, std::string path) : fd_(fd), path_(std::move(path)), data_(1 << 16) {
    setp(data_.data(), data_.data() + data_.size());
  }
  ~Buffer() override { closeDescriptor(); }

  // Writes out the buffer; throws OutputFileError.
  void flushAll() {
    const char* from = pbase();
    std::size_t left = static_cast<std::size_t>(pptr() - pbase());
    while (left > 0) {
      const long done = writeSome(fd_, from, left);
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) {
        const int error = done < 0 ? errno : ENOSPC;
        setp(data_.data(), data_.data() + data_.size());
        failWriting(path_, error);
      }
      from += done;
      left -= static_cast<std::size_t>(done);
    }
    setp(data_.data(), data_.data() + data_.size());
  }

  void syncAndClose() {
    flushAll();
    if (syncFile(fd_) != 0) failWriting(path_, errno);
    const int fd = fd_;
    fd_ = -1;
    if (closeFile(fd) != 0) failWriting(path_, errno);
  }

  void closeDescriptor() {
    if (fd_ >= 0) closeFile(fd_);
    fd_ = -1;
  }

 protected:
  int_type overflow(int_type c) override {
    flushAll();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override {
    flushAll();
    return 0;
  }

 private:
  int fd_;
  std::string path_;
  std::vector<char> data_;
};

AtomicOutputFile::AtomicOutputFile(const std::string& path) : path_(path) {
  if (path.empty() || isSeparator(path.back()) || isDirectory(path)) failCreating(path, EISDIR);
  std::size_t slash = path.size();
  while (slash > 0 && !isSeparator(path[slash - 1])) --slash;
  const std::string folder = path.substr(0, slash);
  const std::string name = path.substr(slash);
  const int fd = createExclusive(folder + "." + name + ".", newFile_);
  if (fd < 0) failCreating(path, errno);
  buffer_ = std::make_unique<Buffer>(fd, path);
  stream_ = std::make_unique<std::ostream>(buffer_.get());
  stream_->exceptions(std::ios::badbit | std::ios::failbit);
}

AtomicOutputFile::~AtomicOutputFile() {
  if (!committed_) discard();
}

std::ostream& AtomicOutputFile::stream() { return *stream_; }

void AtomicOutputFile::commit() {
  if (committed_) return;
  try {
    if (!buffer_) throw OutputFileError(OutputFileError::Kind::Other, path_, "Il file " + inQuotes(path_) + " è già stato scartato");
    buffer_->syncAndClose();
    if (replaceFile(newFile_, path_) != 0) failCreating(path_, errno);
  } catch (...) {
    discard();
    throw;
  }
  committed_ = true;
  std::size_t slash = path_.size();
  while (slash > 0 && !isSeparator(path_[slash - 1])) --slash;
  syncFolder(slash == 0 ? "." : path_.substr(0, slash));
}

void AtomicOutputFile::discard() {
  if (committed_ || !buffer_) return;
  stream_.reset();
  buffer_->closeDescriptor();
  buffer_.reset();
  // Only the file this object created: the destination is never removed.
  removeFile(newFile_);
}

}  // namespace platform
