// A private working folder (mode 0700) in the system temporary folder, removed with
// everything in it when the object ends. For work whose files must never be seen by
// the user: the pre-flight check's export files and trial databases, the
// reconciliation's export files.
#pragma once

#include <string>

namespace platform {

class ScratchFolder {
 public:
  // prefix: the start of the folder's name. Throws std::runtime_error with the Italian
  // message "Impossibile creare la cartella temporanea in …" when it cannot be made.
  explicit ScratchFolder(const std::string& prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder, with its trailing separator.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace platform
