#include "platform/program_paths.h"

#include <unistd.h>

#include <wx/filename.h>
#include <wx/stdpaths.h>

namespace platform {

std::string executableFileName(const std::string& program) { return program; }

std::string runningExecutableFolder() {
  // Read directly where the system offers it (Linux): the toolkit's standard paths want
  // an application object, and the command-line program has none.
  char buffer[4096];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length > 0) {
    const wxFileName exe(wxString::FromUTF8(std::string(buffer, static_cast<std::size_t>(length))));
    return withTrailingSeparator(exe.GetPath().ToStdString(wxConvUTF8));
  }
  wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
  return withTrailingSeparator(exe.GetPath().ToStdString(wxConvUTF8));
}

}  // namespace platform
