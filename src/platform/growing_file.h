// A file that one thread writes while another reads it as it grows: the pre-flight check
// reads the export file while the extractor is still writing it, so that reading it back
// costs no time after the export.
//
// The writer tells where its bytes go (begin), that more of them reached the file (grew,
// after flushing its buffer) and how it ended (finish). A reader's stream starts at the
// first byte; a read past the bytes written so far waits for more until the writer ends,
// then sees the end of the file, or fails when the writing was abandoned. Where a file
// being written cannot be opened by another reader (Windows: the new file is not
// shared), the reader waits for the end and reads the complete file at its final path.
//
//   auto file = std::make_shared<platform::GrowingFile>();
//   writer thread:  file->begin(newFile, finalPath); ... out.flush(); file->grew(); ...
//                   file->finish(true);    // or finish(false) when the writing failed
//   reader thread:  auto in = file->openReader();   // an std::istream
#pragma once

#include <condition_variable>
#include <cstdint>
#include <istream>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

class GrowingFile {
 public:
  GrowingFile() = default;
  GrowingFile(const GrowingFile&) = delete;
  GrowingFile& operator=(const GrowingFile&) = delete;

  // The writer: the file now exists at writtenPath and will be at finalPath when complete.
  void begin(const std::string& writtenPath, const std::string& finalPath);
  // The writer: more bytes reached the file.
  void grew();
  // The writer: no more bytes. complete: the file is whole at its final path; false: the
  // writing failed and the file is gone or partial.
  void finish(bool complete);

  // A stream of the file's bytes from the first one; it waits for the writer to begin.
  // Its reads throw std::runtime_error (with badbit set) when the writing is abandoned
  // before they reach the end, or the file cannot be read.
  std::unique_ptr<std::istream> openReader();

 private:
  class Reader;
  friend class Reader;

  std::mutex mutex_;
  std::condition_variable changed_;
  bool begun_ = false;
  bool ended_ = false;
  bool complete_ = false;
  std::uint64_t growths_ = 0;
  std::string writtenPath_;
  std::string finalPath_;
};

}  // namespace platform
