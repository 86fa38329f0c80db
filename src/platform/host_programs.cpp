/*
 * Spells program and folder paths for the host platform through wxWidgets: the executable's file
 * name, the separator, and the running executable's folder with one trailing separator.
 */
#include "platform/host_programs.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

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
  // '/' counts as a separator too, so a Windows folder such as "C:/data/" is returned as it is and
  // gets no backslash added.
  if (last == pathSeparator() || last == '/') return folder;
  return folder + pathSeparator();
}

std::string runningExecutableFolder() {
  wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
  return withTrailingSeparator(exe.GetPath().ToStdString(wxConvUTF8));
}

}  // namespace platform
