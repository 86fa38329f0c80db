// An output file that appears at its path only when it is complete.
//
// The data go into a new file, created exclusively and readable by its owner alone, in
// the same folder as the destination; commit() makes it durable and renames it over the
// destination in one step. Until then, and forever when the writer fails or is killed,
// whatever was at the destination stays exactly as it was: an older file keeps its
// content, owner and mode, and a symbolic link there is neither followed nor written
// through (commit() replaces the link itself). Two writers of the same destination never
// mix their bytes: each has its own new file and the last commit wins whole.
//
//   platform::AtomicOutputFile file(path);
//   file.stream() << ...;      // a failed write throws OutputFileError
//   file.commit();             // without it, the destructor discards the new file
//
// A process killed while writing leaves its new file (".<name>.<random>") in the folder;
// the destination is untouched.
#pragma once

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

namespace platform {

// A file could not be created, written or put in place. what() is an Italian sentence
// that names the file and says what happened.
class OutputFileError : public std::runtime_error {
 public:
  enum class Kind {
    DiskFull,  // no space left, a quota or the largest file size allowed reached
    Other,     // permissions, a missing folder, a directory at the path, I/O errors
  };
  OutputFileError(Kind kind, const std::string& path, const std::string& message)
      : std::runtime_error(message), kind_(kind), path_(path) {}
  Kind kind() const { return kind_; }
  const std::string& path() const { return path_; }

 private:
  Kind kind_;
  std::string path_;
};

class AtomicOutputFile {
 public:
  // Creates the new file beside path. Throws OutputFileError when path is a directory or
  // when no new file can be created in its folder.
  explicit AtomicOutputFile(const std::string& path);
  // Discards the new file unless commit() succeeded.
  ~AtomicOutputFile();
  AtomicOutputFile(const AtomicOutputFile&) = delete;
  AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

  // Where the data go. Its exception mask includes badbit: a failed write throws the
  // OutputFileError that says why (a full disk, for one).
  std::ostream& stream();

  // Appends the bytes of the file at sourcePath after what stream() holds, by the
  // system's own copy where it has one (the bytes do not pass through this process).
  // Throws OutputFileError for the new file, std::runtime_error ("Impossibile leggere il
  // file ...") when sourcePath cannot be read.
  void appendFileContents(const std::string& sourcePath);

  // Writes out what is buffered, syncs it to disk and renames the new file over the
  // destination. Throws OutputFileError; the new file is then removed and the
  // destination left as it was.
  void commit();
  // As commit(), without the syncs: for a scratch file that lives no longer than the
  // process, which a crash may lose (a private copy read and removed by the run).
  void commitScratch();

  // Removes the new file (idempotent); the destination is not touched.
  void discard();

  const std::string& path() const { return path_; }
  // The new file the data go into until commit().
  const std::string& newFilePath() const { return newFile_; }

 private:
  class Buffer;
  void putInPlace(bool durable);

  std::string path_;
  std::string newFile_;
  std::unique_ptr<Buffer> buffer_;
  std::unique_ptr<std::ostream> stream_;
  bool committed_ = false;
};

}  // namespace platform
