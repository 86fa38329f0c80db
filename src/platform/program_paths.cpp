#include "platform/program_paths.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

#ifdef __LINUX__
#include <unistd.h>
#endif

namespace platform {

std::string executableFileName(const std::string& program) {
#ifdef __WINDOWS__
  return program + ".exe";
#else
  return program;
#endif
}

char pathSeparator() { return static_cast<char>(wxFileName::GetPathSeparator()); }

std::string withTrailingSeparator(const std::string& folder) {
  if (folder.empty()) return folder;
  const char last = folder.back();
  if (last == pathSeparator() || last == '/') return folder;
  return folder + pathSeparator();
}

std::string runningExecutableFolder() {
#ifdef __LINUX__
  // Read directly: the toolkit's standard paths want an application object, and the
  // command-line program has none.
  char buffer[4096];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length > 0) {
    const wxFileName exe(wxString::FromUTF8(std::string(buffer, static_cast<std::size_t>(length))));
    return withTrailingSeparator(exe.GetPath().ToStdString(wxConvUTF8));
  }
#endif
  wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
  return withTrailingSeparator(exe.GetPath().ToStdString(wxConvUTF8));
}

}  // namespace platform
