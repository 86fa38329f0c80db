// A regular file opened for reading and held exclusively: no other process (nor another
// opener in this one) gets the same hold until this one ends. Stands in for the legacy
// database engine's exclusive open: the legacy program and a second extractor must not
// work on the archive while it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class ExclusiveReadFile {
 public:
  enum class Refusal {
    Missing,  // absent, unreadable, or not a regular file
    InUse,    // another holder has it (this hold, or another process's record lock)
    Locked,   // it cannot be locked
  };

  // Opens and locks path without waiting. Only a regular file is opened: opening a FIFO
  // waits for a writer that never comes, and opening a device can act on it. On failure
  // returns nullptr with refusal set and why holding the reason in Italian (lower case,
  // e.g. "il file non esiste").
  static std::unique_ptr<ExclusiveReadFile> open(const std::string& path, Refusal& refusal, std::string& why);

  // Gives the hold back and closes the file.
  ~ExclusiveReadFile();
  ExclusiveReadFile(const ExclusiveReadFile&) = delete;
  ExclusiveReadFile& operator=(const ExclusiveReadFile&) = delete;

  // The file's size in bytes when it was opened.
  long long size() const { return size_; }
  // Reads up to count bytes at offset; the number read, or -1 on an error.
  long long readAt(void* buffer, std::size_t count, long long offset) const;

 private:
  ExclusiveReadFile(std::intptr_t handle, long long size) : handle_(handle), size_(size) {}
  std::intptr_t handle_;  // a file descriptor, or a Windows HANDLE
  long long size_;
};

// True when another process holds a lock on the regular file at path: a POSIX record
// lock on any part of it, or a whole-file lock (flock). False when the file is missing,
// cannot be opened or nobody holds it (a stale lock file left by a program that ended).
bool lockedByAnotherProcess(const std::string& path);

}  // namespace platform
