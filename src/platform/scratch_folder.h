// A private working folder (mode 0700) in the system temporary folder, removed with
// everything in it when the object ends. For work whose files must never be seen by
// the user: the run's export files, the pre-flight check's export files and trial
// databases, the reconciliation's export files; and, kept, the importer window's
// folder for the export file (reserveTempFileName).
//
// A process that is killed cannot remove its folder. So each folder holds a lock file
// (".in-uso", platform::ExclusiveHold) for as long as its owner lives, and
// removeAbandonedScratchFolders(), called when a command starts, removes the folders
// of the same user whose lock file nobody holds any more: their owner is gone. Only
// names that start with "importa-" or "migra" are looked at; a folder the user does not
// own, a symbolic link or a folder without the lock file (one kept on purpose, see
// keep()) is never touched.
#pragma once

#include <memory>
#include <string>

namespace platform {

class ExclusiveHold;

class ScratchFolder {
 public:
  // prefix: the start of the folder's name ("importa-", "migra..." so that a later
  // command can clear it away after a crash). Throws std::runtime_error with the Italian
  // message "Impossibile creare la cartella temporanea in …" when it cannot be made.
  explicit ScratchFolder(const std::string& prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder, with its trailing separator.
  const std::string& path() const { return path_; }

  // Leaves the folder and its files in place when the object ends (an export file kept
  // for support after a failed import); its lock file goes, so no later command takes
  // it for abandoned.
  void keep();

 private:
  std::string path_;
  std::unique_ptr<ExclusiveHold> hold_;
  bool kept_ = false;
};

// A name for a new file in the process's own scratch folder ("importa-…", made on first
// use and kept when the process ends: the importer window's export file stays there for
// support). A uniquely named empty file with the given name prefix is created there and
// deleted again: the file does not exist on return, and nobody else can put one there.
// Throws std::runtime_error when the folder cannot be made or no name reserved.
std::string reserveTempFileName(const std::string& prefix);

// Removes the scratch folders of this user that their owner left behind (see above).
// Never throws; what cannot be removed stays.
void removeAbandonedScratchFolders();

}  // namespace platform
