/*
 * Makes one private temporary folder per process on first use and reserves unique file names
 * inside it. reserveTempFileName has the toolkit create a uniquely named file there, then deletes
 * it, so only the name is returned.
 */
#include "platform/private_temp.h"

#include <stdexcept>
#include <vector>

#include <wx/filefn.h>
#include <wx/filename.h>

#ifndef __WINDOWS__
#include <stdlib.h>
#include <sys/stat.h>
#endif

#include "platform/program_paths.h"

namespace platform {

namespace {

std::string makePrivateFolder() {
  const std::string base = withTrailingSeparator(wxFileName::GetTempDir().ToStdString(wxConvUTF8));
#ifdef __WINDOWS__
  // The per-user temporary folder is already private to the user on Windows.
  const wxString dir = wxFileName::CreateTempFileName(wxString::FromUTF8(base + "MV"));
  // The toolkit reserves a unique name as a file, which is deleted and made again as a folder; any
  // failing step is reported with the base folder.
  if (dir.empty() || !wxRemoveFile(dir) || !wxMkdir(dir)) throw std::runtime_error("Impossibile creare la cartella temporanea in " + base);
  return withTrailingSeparator(dir.ToStdString(wxConvUTF8));
#else
  // mkdtemp rewrites the six X's in place, so the pattern is copied into a writable,
  // nul-terminated buffer.
  std::string pattern = base + "importa-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("Impossibile creare la cartella temporanea in " + base);
  chmod(buffer.data(), 0700);  // mkdtemp already does; state it rather than trust the umask
  return withTrailingSeparator(std::string(buffer.data()));
#endif
}

}  // namespace

std::string privateTempFolder() {
  // Made once, on the first call; if making it throws, the static stays uninitialised and the next
  // call tries again.
  static const std::string folder = makePrivateFolder();
  return folder;
}

std::string reserveTempFileName(const std::string& prefix) {
  const wxString path = wxFileName::CreateTempFileName(wxString::FromUTF8(privateTempFolder() + prefix));
  if (path.empty()) throw std::runtime_error("Impossibile riservare un nome di file temporaneo in " + privateTempFolder());
  wxRemoveFile(path);
  return path.ToStdString(wxConvUTF8);
}

}  // namespace platform
