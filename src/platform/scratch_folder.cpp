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
#endif

#include "platform/host_programs.h"

namespace platform {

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
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::u8path(path_), ignored);
}

}  // namespace platform
