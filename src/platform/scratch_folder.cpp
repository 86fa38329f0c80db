/*
 * Creates private scratch folders guarded by a lock file, and removes them again. The constructor
 * makes the folder and holds its lock file; the destructor empties it, releases the hold and then
 * removes it unless keep() was called. removeAbandonedScratchFolders removes, in the same order,
 * each matching folder of this user whose lock it can take.
 */
#include "platform/scratch_folder.h"

#include <filesystem>
#include <stdexcept>

#include <wx/filefn.h>
#include <wx/filename.h>

#include "platform/exclusive_hold.h"
#include "platform/program_paths.h"
#include "platform/scratch_folder_system.h"

namespace platform {

namespace {

// Inside every scratch folder while its owner lives.
const char kLockFileName[] = ".in-uso";

// A prefix test with rfind at position 0: "importa-7x" and "migrazione" match, "xmigra" does not.
bool isSweptName(const std::string& name) { return name.rfind("importa-", 0) == 0 || name.rfind("migra", 0) == 0; }

// The process's own folder for reserved names: made on first use and kept.
const std::string& processFolder() {
  // Kept at once: the hold is released and the folder stays after the process ends.
  static const std::string folder = [] {
    ScratchFolder made("importa-");
    made.keep();
    return made.path();
  }();
  return folder;
}

}  // namespace

ScratchFolder::ScratchFolder(const std::string& prefix) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  // Named as the private temporary folder's message names it, with its separator.
  const std::string baseText = error ? std::string("la cartella temporanea") : withTrailingSeparator(base.u8string());
  if (error) throw std::runtime_error("Impossibile creare la cartella temporanea in " + baseText);
  const std::string made = system_calls::makePrivateFolder(base, prefix);
  if (made.empty()) throw std::runtime_error("Impossibile creare la cartella temporanea in " + baseText);
  path_ = withTrailingSeparator(made);
  try {
    // A throwing tryTake counts as a failure just like a null result; the new folder is then
    // removed so that no empty folder is left behind.
    hold_ = ExclusiveHold::tryTake(path_ + kLockFileName);
  } catch (const std::exception&) {}
  if (!hold_) {
    std::filesystem::remove_all(std::filesystem::u8path(path_), error);
    throw std::runtime_error("Impossibile creare la cartella temporanea in " + baseText);
  }
}

ScratchFolder::~ScratchFolder() {
  if (!kept_) {
    // Everything but the lock file first, then the folder once the hold is given back.
    std::error_code ignored;
    // The lock file stays until the hold is released, so a sweep running meanwhile finds it still
    // held and leaves the folder alone.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(path_), ignored)) {
      if (entry.path().filename() != kLockFileName) std::filesystem::remove_all(entry.path(), ignored);
    }
    hold_.reset();
    std::filesystem::remove_all(std::filesystem::u8path(path_), ignored);
  }
  // Also runs for a kept folder, where keep() has already emptied hold_.
  hold_.reset();
}

void ScratchFolder::keep() {
  kept_ = true;
  hold_.reset();
}

std::string reserveTempFileName(const std::string& prefix) {
  const wxString path = wxFileName::CreateTempFileName(wxString::FromUTF8(processFolder() + prefix));
  if (path.empty()) throw std::runtime_error("Impossibile riservare un nome di file temporaneo in " + processFolder());
  wxRemoveFile(path);
  return path.ToStdString(wxConvUTF8);
}

void removeAbandonedScratchFolders() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return;
  for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
    const std::string name = entry.path().filename().string();
    if (!isSweptName(name)) continue;
    // Empty for symbolic links, other users' folders and folders without a regular lock file,
    // which are all skipped.
    const std::string lockFile = system_calls::ownLockFile(entry, kLockFileName);
    if (lockFile.empty()) continue;
    std::unique_ptr<ExclusiveHold> hold;
    try {
      hold = ExclusiveHold::tryTake(lockFile);
    } catch (const std::exception&) { continue; }
    if (!hold) continue;  // its owner is still at work
    std::error_code ignored;
    for (const auto& inside : std::filesystem::directory_iterator(entry.path(), ignored)) {
      if (inside.path().filename() != kLockFileName) std::filesystem::remove_all(inside.path(), ignored);
    }
    // Released before the folder goes, as in the destructor; remove, unlike remove_all, fails and
    // leaves the folder if anything is still inside.
    hold.reset();
    std::filesystem::remove(entry.path(), ignored);
  }
}

}  // namespace platform
