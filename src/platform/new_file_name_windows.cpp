/*
 * Renames a finished file to a new name with one MoveFileExW call, and sorts the system's error
 * codes into the three outcomes the caller tells apart.
 */
#include "platform/new_file_name.h"

#include <windows.h>
#include <wx/string.h>

namespace platform {

NewNameOutcome renameToNewName(const std::string& from, const std::string& to, std::string& reason) {
  // Without MOVEFILE_REPLACE_EXISTING the move refuses an existing name.
  if (MoveFileExW(wxString::FromUTF8(from).wc_str(), wxString::FromUTF8(to).wc_str(), MOVEFILE_WRITE_THROUGH))
    return NewNameOutcome::Renamed;
  const DWORD code = GetLastError();
  if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return NewNameOutcome::NameTaken;
  // Only the code number is reported; no message text is looked up.
  reason = "errore di sistema " + std::to_string(code);
  return NewNameOutcome::Failed;
}

}  // namespace platform
