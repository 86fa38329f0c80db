#include "platform/growing_file.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <streambuf>
#include <vector>

#include "platform/growing_file_system.h"
#include "platform/input_file.h"

namespace platform {

namespace {

std::runtime_error abandonedWriting(const std::string& path) {
  return std::runtime_error("Il file " + path + " non è stato completato: la scrittura si è interrotta");
}

}  // namespace

// The bytes of the file being written, through a descriptor of its own; at the bytes
// written so far it waits for the writer's next word.
class GrowingFile::Reader : public std::streambuf {
 public:
  Reader(GrowingFile& file, int fd) : file_(file), fd_(fd), buffer_(1 << 16) {}
  ~Reader() override { growing_file_calls::closeFile(fd_); }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    for (;;) {
      // What the writer had said before the read: bytes written before an end are
      // visible to the read that follows it.
      std::uint64_t growths;
      bool ended, complete;
      {
        std::lock_guard<std::mutex> lock(file_.mutex_);
        growths = file_.growths_;
        ended = file_.ended_;
        complete = file_.complete_;
      }
      const long got = growing_file_calls::readSome(fd_, buffer_.data(), buffer_.size());
      if (got > 0) {
        setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
        return traits_type::to_int_type(*gptr());
      }
      if (got < 0) {
        if (errno == EINTR) continue;
        throw std::runtime_error("Impossibile leggere il file " + file_.writtenPath_ + ": " + std::strerror(errno));
      }
      if (ended) {
        if (!complete) throw abandonedWriting(file_.finalPath_);
        return traits_type::eof();
      }
      std::unique_lock<std::mutex> lock(file_.mutex_);
      file_.changed_.wait(lock, [&] { return file_.growths_ != growths || file_.ended_; });
    }
  }

 private:
  GrowingFile& file_;
  int fd_;
  std::vector<char> buffer_;
};

namespace {

// A stream that owns its buffer.
class ReaderStream : public std::istream {
 public:
  explicit ReaderStream(std::unique_ptr<std::streambuf> buffer) : std::istream(nullptr), buffer_(std::move(buffer)) {
    rdbuf(buffer_.get());
    // A failed or abandoned writing reaches the reader as the exception that says so,
    // not as a short file.
    exceptions(std::ios::badbit);
  }

 private:
  std::unique_ptr<std::streambuf> buffer_;
};

}  // namespace

void GrowingFile::begin(const std::string& writtenPath, const std::string& finalPath) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    begun_ = true;
    writtenPath_ = writtenPath;
    finalPath_ = finalPath;
  }
  changed_.notify_all();
}

void GrowingFile::grew() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++growths_;
  }
  changed_.notify_all();
}

void GrowingFile::finish(bool complete) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ended_) return;
    ended_ = true;
    complete_ = complete;
  }
  changed_.notify_all();
}

std::unique_ptr<std::istream> GrowingFile::openReader() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return begun_ || ended_; });
  if (!ended_) {
    // A descriptor keeps reading the same file after the writer renames it into place.
    // Opened after that rename (or after a failed writing removed the file), it fails:
    // the end, just about to be told, decides.
    const int fd = growing_file_calls::openWhileWritten(writtenPath_);
    if (fd >= 0) return std::make_unique<ReaderStream>(std::make_unique<Reader>(*this, fd));
    // The file cannot be shared with its writer here: it is read once complete.
    changed_.wait(lock, [&] { return ended_; });
  }
  if (!complete_) throw abandonedWriting(finalPath_.empty() ? writtenPath_ : finalPath_);
  return openInputFile(finalPath_);
}

}  // namespace platform
