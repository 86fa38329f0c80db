#include "platform/scratch_folder.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

#ifdef _WIN32
#include <wx/filefn.h>
#include <wx/filename.h>
#else
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/exclusive_hold.h"
#include "platform/program_paths.h"

namespace platform {

namespace {

// Inside every scratch folder while its owner lives.
const char kLockFileName[] = ".in-uso";

bool isSweptName(const std::string& name) { return name.rfind("importa-", 0) == 0 || name.rfind("migra", 0) == 0; }

}  // namespace

ScratchFolder::ScratchFolder(const std::string& prefix) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  // Named as the private temporary folder's message names it, with its separator.
  const std::string baseText = error ? std::string("la cartella temporanea") : withTrailingSeparator(base.u8string());
  if (error) throw std::runtime_error("Impossibile creare la cartella temporanea in " + baseText);
#ifdef _WIN32
  // The per-user temporary folder is already private to the user on Windows; a unique
  // name is reserved as a file, then made a folder.
  const wxString name = wxFileName::CreateTempFileName(wxString::FromUTF8((base / prefix).u8string()));
  if (name.empty() || !wxRemoveFile(name) || !wxMkdir(name))
    throw std::runtime_error("Impossibile creare la cartella temporanea in " + baseText);
  path_ = withTrailingSeparator(name.utf8_string());
#else
  const std::string pattern = (base / (prefix + "XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("Impossibile creare la cartella temporanea in " + baseText);
  chmod(buffer.data(), 0700);
  path_ = withTrailingSeparator(std::string(buffer.data()));
#endif
  try {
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
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(path_), ignored)) {
      if (entry.path().filename() != kLockFileName) std::filesystem::remove_all(entry.path(), ignored);
    }
    hold_.reset();
    std::filesystem::remove_all(std::filesystem::u8path(path_), ignored);
  }
  hold_.reset();
}

void ScratchFolder::keep() {
  kept_ = true;
  hold_.reset();
}

void removeAbandonedScratchFolders() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return;
  for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
    const std::string name = entry.path().filename().string();
    if (!isSweptName(name)) continue;
#ifndef _WIN32
    // Our own real folder, with our own lock file in it.
    struct stat folder {};
    struct stat lock {};
    const std::string lockFile = (entry.path() / kLockFileName).string();
    if (::lstat(entry.path().c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode) || folder.st_uid != ::getuid())
      continue;
    if (::lstat(lockFile.c_str(), &lock) != 0 || !S_ISREG(lock.st_mode) || lock.st_uid != ::getuid()) continue;
#else
    const std::string lockFile = (entry.path() / kLockFileName).u8string();
    if (!entry.is_directory(error) || entry.is_symlink(error) || !std::filesystem::is_regular_file(lockFile, error))
      continue;
#endif
    std::unique_ptr<ExclusiveHold> hold;
    try {
      hold = ExclusiveHold::tryTake(lockFile);
    } catch (const std::exception&) { continue; }
    if (!hold) continue;  // its owner is still at work
    std::error_code ignored;
    for (const auto& inside : std::filesystem::directory_iterator(entry.path(), ignored)) {
      if (inside.path().filename() != kLockFileName) std::filesystem::remove_all(inside.path(), ignored);
    }
    hold.reset();
    std::filesystem::remove(entry.path(), ignored);
  }
}

}  // namespace platform
