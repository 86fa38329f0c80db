/*
 * Builds the atomic output file on the system_calls layer, turning each errno into an
 * OutputFileError with an Italian message. The constructor creates a sibling file
 * ".<name>.<random>" and wraps its descriptor in a Buffer, a streambuf that writes through
 * writeSome and throws on failure; the ostream's exception mask lets those throws reach the
 * caller. commit and commitScratch both go through putInPlace, which flushes, optionally syncs,
 * closes and renames, and discards the new file on any failure. discard, also run by the
 * destructor until committed_ is set, removes only the new file.
 */
#include "platform/atomic_output_file.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <streambuf>
#include <vector>

#include "platform/atomic_output_file_system.h"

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

// The cause of a failed read of a file that should exist.
std::string causeOfReading(int error) { return error == ENOENT ? "il file non esiste" : causeOf(error); }

// EDQUOT is not defined on every platform, hence the guard; EFBIG counts as full so that it gets
// Kind::DiskFull.
bool isDiskFull(int error) {
#ifdef EDQUOT
  if (error == EDQUOT) return true;
#endif
  return error == ENOSPC || error == EFBIG;
}

[[noreturn]] void failWriting(const std::string& path, int error) {
  // Tested before isDiskFull so that a file at its size limit gets its own message while keeping
  // Kind::DiskFull.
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

}  // namespace

// A plain buffered writer on the descriptor that throws the cause of a failed write: an
// ostream keeps only "bad", and the user must learn that the disk was full.
class AtomicOutputFile::Buffer : public std::streambuf {
 public:
  // 1 << 16 gives a 65536-byte put area spanning the whole vector, so overflow runs only once
  // 65536 bytes are pending.
  Buffer(int fd, std::string path) : fd_(fd), path_(std::move(path)), data_(1 << 16) {
    setp(data_.data(), data_.data() + data_.size());
  }
  ~Buffer() override { closeDescriptor(); }

  // Writes out the buffer; throws OutputFileError.
  void flushAll() {
    const char* from = pbase();
    std::size_t left = static_cast<std::size_t>(pptr() - pbase());
    // writeSome may write less than asked: with 65536 pending and 40000 written, from advances by
    // 40000 and 25536 are left for the next turn.
    while (left > 0) {
      const long done = system_calls::writeSome(fd_, from, left);
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) {
        // A write of 0 bytes makes no progress; taking it as ENOSPC stops the loop from spinning
        // and reports a full disk.
        const int error = done < 0 ? errno : ENOSPC;
        // The put area is emptied before throwing, so the unwritten bytes are dropped and a later
        // flush does not write them again.
        setp(data_.data(), data_.data() + data_.size());
        failWriting(path_, error);
      }
      from += done;
      left -= static_cast<std::size_t>(done);
    }
    setp(data_.data(), data_.data() + data_.size());
  }

  // The bytes of the file at sourcePath, after what is buffered.
  void appendFile(const std::string& sourcePath) {
    // Flushing first keeps the buffered bytes ahead of the copied ones, since copySome writes at
    // the descriptor's position.
    flushAll();
    const int from = system_calls::openForReading(sourcePath);
    if (from < 0) throw std::runtime_error("Impossibile leggere il file " + inQuotes(sourcePath) + ": " + causeOfReading(errno));
    for (;;) {
      bool readFailed = false;
      const long copied = system_calls::copySome(from, fd_, std::size_t(1) << 30, &readFailed);
      if (copied > 0) continue;
      if (copied == 0) break;
      if (errno == EINTR) continue;
      // errno is saved before closeFile, which may change it.
      const int error = errno;
      system_calls::closeFile(from);
      // readFailed decides which file is blamed: a runtime_error naming the source, or an
      // OutputFileError for the destination.
      if (readFailed)
        throw std::runtime_error("Impossibile leggere il file " + inQuotes(sourcePath) + ": " + causeOfReading(error));
      failWriting(path_, error);
    }
    system_calls::closeFile(from);
  }

  void syncAndClose(bool sync = true) {
    flushAll();
    if (sync && system_calls::syncFile(fd_) != 0) failWriting(path_, errno);
    // fd_ is cleared before closing, so a failed close that throws is not followed by a second
    // close in the destructor.
    const int fd = fd_;
    fd_ = -1;
    if (system_calls::closeFile(fd) != 0) failWriting(path_, errno);
  }

  void closeDescriptor() {
    if (fd_ >= 0) system_calls::closeFile(fd_);
    fd_ = -1;
  }

 protected:
  // Flushing empties the put area, so c then fits; an EOF argument only asks for the flush, and
  // not_eof reports success.
  int_type overflow(int_type c) override {
    flushAll();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override {
    flushAll();
    // Failures throw from flushAll, so 0 is the only value returned.
    return 0;
  }

 private:
  int fd_;
  std::string path_;
  std::vector<char> data_;
};

AtomicOutputFile::AtomicOutputFile(const std::string& path) : path_(path) {
  // An empty path, a trailing separator or a directory (a link is not followed) all fail with the
  // EISDIR message.
  if (path.empty() || system_calls::isSeparator(path.back()) || system_calls::isDirectory(path))
    failCreating(path, EISDIR);
  // slash ends up just past the last separator: "out/a.csv" gives folder "out/", name "a.csv" and
  // prefix "out/.a.csv.". With no separator the folder is empty, so the new file goes into the
  // current directory.
  std::size_t slash = path.size();
  while (slash > 0 && !system_calls::isSeparator(path[slash - 1])) --slash;
  const std::string folder = path.substr(0, slash);
  const std::string name = path.substr(slash);
  const int fd = system_calls::createExclusive(folder + "." + name + ".", newFile_);
  if (fd < 0) failCreating(path, errno);
  // Messages name the destination path, not the new file.
  buffer_ = std::make_unique<Buffer>(fd, path);
  stream_ = std::make_unique<std::ostream>(buffer_.get());
  stream_->exceptions(std::ios::badbit | std::ios::failbit);
}

AtomicOutputFile::~AtomicOutputFile() {
  if (!committed_) discard();
}

std::ostream& AtomicOutputFile::stream() { return *stream_; }

void AtomicOutputFile::appendFileContents(const std::string& sourcePath) {
  // buffer_ is null after discard, including after a failed commit.
  if (!buffer_) throw OutputFileError(OutputFileError::Kind::Other, path_, "Il file " + inQuotes(path_) + " è già stato scartato");
  buffer_->appendFile(sourcePath);
}

void AtomicOutputFile::commit() {
  if (committed_) return;
  putInPlace(true);
  std::size_t slash = path_.size();
  while (slash > 0 && !system_calls::isSeparator(path_[slash - 1])) --slash;
  // Syncing the folder after the rename makes the rename itself survive a crash; commitScratch
  // skips this.
  system_calls::syncFolder(slash == 0 ? "." : path_.substr(0, slash));
}

void AtomicOutputFile::commitScratch() {
  if (committed_) return;
  putInPlace(false);
}

void AtomicOutputFile::putInPlace(bool durable) {
  try {
    if (!buffer_) throw OutputFileError(OutputFileError::Kind::Other, path_, "Il file " + inQuotes(path_) + " è già stato scartato");
    buffer_->syncAndClose(durable);
    if (system_calls::replaceFile(newFile_, path_) != 0) failCreating(path_, errno);
  } catch (...) {
    discard();
    throw;
  }
  committed_ = true;
}

void AtomicOutputFile::discard() {
  // After a successful commit the new file's name has become the destination, so nothing is
  // removed.
  if (committed_ || !buffer_) return;
  // The stream goes first because it points into the buffer.
  stream_.reset();
  buffer_->closeDescriptor();
  buffer_.reset();
  // Only the file this object created: the destination is never removed.
  system_calls::removeFile(newFile_);
}

}  // namespace platform
