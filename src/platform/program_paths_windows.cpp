/*
 * Windows program paths: names get ".exe" and the folder comes from the toolkit's executable path.
 */
#include "platform/program_paths.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

namespace platform {

std::string executableFileName(const std::string& program) { return program + ".exe"; }

std::string runningExecutableFolder() {
  wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
  return withTrailingSeparator(exe.GetPath().ToStdString(wxConvUTF8));
}

}  // namespace platform
