/*
 * Host path separator and the trailing-separator rule that the other path helpers build on.
 */
#include "platform/program_paths.h"

#include <wx/filename.h>

namespace platform {

char pathSeparator() { return static_cast<char>(wxFileName::GetPathSeparator()); }

std::string withTrailingSeparator(const std::string& folder) {
  if (folder.empty()) return folder;
  const char last = folder.back();
  // '/' counts too, so "C:/x/" is left as it is.
  if (last == pathSeparator() || last == '/') return folder;
  return folder + pathSeparator();
}

}  // namespace platform
