// Helpers shared by the export file tests.
#pragma once

#include <sstream>
#include <string>

#include "exportfile/export_writer.h"

namespace exportfile_test {

// The bytes an ExportWriter produces for a sequence of calls.
template <typename F>
std::string writtenBytes(F&& calls) {
  std::ostringstream out(std::ios::binary);
  exportfile::ExportWriter writer(out);
  calls(writer);
  return out.str();
}

// The end-of-memo marker as it stands in the file (pound sign as byte 0xA3).
inline const std::string kMarkerBytes = "@#\xA3$%&/()=?<>FINE MEMO@#\xA3$%&/()=?<>";

}  // namespace exportfile_test
