#include "platform/scratch_folder_system.h"

#include <wx/filefn.h>
#include <wx/filename.h>

namespace platform::system_calls {

std::string makePrivateFolder(const std::filesystem::path& base, const std::string& prefix) {
  // The per-user temporary folder is already private to the user on Windows; a unique
  // name is reserved as a file, then made a folder.
  const wxString name = wxFileName::CreateTempFileName(wxString::FromUTF8((base / prefix).u8string()));
  if (name.empty() || !wxRemoveFile(name) || !wxMkdir(name)) return "";
  return name.utf8_string();
}

std::string ownLockFile(const std::filesystem::directory_entry& entry, const char* lockFileName) {
  std::error_code error;
  const std::string lockFile = (entry.path() / lockFileName).u8string();
  if (!entry.is_directory(error) || entry.is_symlink(error) || !std::filesystem::is_regular_file(lockFile, error))
    return "";
  return lockFile;
}

}  // namespace platform::system_calls
