#include "platform/new_file_name.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#include <wx/string.h>
#else
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#endif

namespace platform {

bool somethingAt(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(std::filesystem::u8path(path), error);
  // A name that cannot even be looked at (a folder without permission) is not free either.
  if (error && error != std::errc::no_such_file_or_directory) return true;
  return std::filesystem::exists(status);
}

#ifdef _WIN32

NewNameOutcome renameToNewName(const std::string& from, const std::string& to, std::string& reason) {
  // Without MOVEFILE_REPLACE_EXISTING the move refuses an existing name.
  if (MoveFileExW(wxString::FromUTF8(from).wc_str(), wxString::FromUTF8(to).wc_str(), MOVEFILE_WRITE_THROUGH))
    return NewNameOutcome::Renamed;
  const DWORD code = GetLastError();
  if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return NewNameOutcome::NameTaken;
  reason = "errore di sistema " + std::to_string(code);
  return NewNameOutcome::Failed;
}

#else

NewNameOutcome renameToNewName(const std::string& from, const std::string& to, std::string& reason) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return NewNameOutcome::Renamed;
  if (errno == EEXIST) return NewNameOutcome::NameTaken;
  if (errno == EINVAL || errno == ENOSYS) {
    // A file system without the flag: a hard link is made only under a free name.
    if (::link(from.c_str(), to.c_str()) == 0) {
      ::unlink(from.c_str());
      return NewNameOutcome::Renamed;
    }
    if (errno == EEXIST) return NewNameOutcome::NameTaken;
  }
  reason = std::strerror(errno);
  return NewNameOutcome::Failed;
}

#endif

}  // namespace platform
