/*
 * Records the legacy folder an export came from in a one-line side file beside it, written
 * atomically, and reads that folder back once, deleting the side file.
 */
#include "extractor/core/export_origin.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "platform/atomic_output_file.h"

namespace extractor {

namespace {
// A folder path, with room to spare: anything bigger is not ours.
constexpr long kMaxOriginBytes = 64 * 1024;
}  // namespace

std::string exportOriginPath(const std::string& exportPath) { return exportPath + ".origine"; }

bool writeExportOrigin(const std::string& exportPath, const std::string& legacyFolder) {
  try {
    platform::AtomicOutputFile out(exportOriginPath(exportPath));
    out.stream() << legacyFolder << "\n";
    out.commit();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<std::string> takeExportOrigin(const std::string& exportPath) {
  const std::string path = exportOriginPath(exportPath);
  struct stat status {};
  // lstat does not follow links, so a link, a folder or anything over 64 KiB counts as absent and
  // is left in place.
  if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kMaxOriginBytes)
    return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::remove(path.c_str());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // Trailing CR and LF are stripped first, so "C:/A\r\n" gives "C:/A"; an empty or multi-line text
  // is refused even though the side file is already removed.
  if (text.empty() || text.find('\n') != std::string::npos) return std::nullopt;
  return text;
}

}  // namespace extractor
