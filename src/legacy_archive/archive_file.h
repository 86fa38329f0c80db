// The archive file as a file: existence, the exclusive lock and a sanity check of the Jet
// header, all before libmdb sees it. libmdb trusts what it reads, so a file that is not
// plainly an Access database is refused here.
// Internal to src/legacy_archive.
#pragma once

#include <memory>
#include <string>

#include "platform/exclusive_read_file.h"

namespace legacy_archive {

class ArchiveFile {
 public:
  // Throws ArchiveError (Missing, Locked, NotAnArchive).
  explicit ArchiveFile(const std::string& path);
  ~ArchiveFile();
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  const std::string& path() const { return path_; }
  bool isJet4() const { return jet4_; }
  long long pageCount() const { return pageCount_; }

  // Drops the hold and the file; idempotent.
  void release();

 private:
  std::string path_;
  std::unique_ptr<platform::ExclusiveReadFile> file_;
  bool jet4_ = false;
  long long pageCount_ = 0;
};

}  // namespace legacy_archive
