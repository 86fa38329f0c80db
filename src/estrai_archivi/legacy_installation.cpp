/*
 * Locates the legacy archives on disk. The folder checks use std::filesystem with error codes, so
 * a path that cannot be read yields false or an empty list instead of an exception.
 * discoverCompanies lists the "AZ_" entries, sorts their names and keeps the codes whose
 * Dunvex.mdb is readable. Every path is built from UTF-8 text through withTrailingSeparator.
 */
#include "estrai_archivi/legacy_installation.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace estrai {

namespace fs = std::filesystem;

const char kArchiveFileName[] = "Dunvex.mdb";
const char kCompanyFolderPrefix[] = "AZ_";

namespace {

// Reads the text as UTF-8 whatever the locale's narrow encoding is.
fs::path u8path(const std::string& text) { return fs::u8path(text); }

}  // namespace

bool folderExists(const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code error;
  fs::directory_iterator it(u8path(folder), error);
  // An empty folder still lists "." on the legacy platform: being a listable directory
  // is what counts.
  return !error && fs::is_directory(u8path(folder), error);
}

bool fileIsReadable(const std::string& path) {
  std::error_code error;
  if (!fs::is_regular_file(u8path(path), error)) return false;
  std::ifstream file(u8path(path), std::ios::binary);
  // Being a regular file is not enough: opening it for reading must also succeed.
  return file.good();
}

bool isMultiCompanyInstallation(const std::string& folder) {
  std::error_code error;
  // An error stops the listing, and the result then rests on the entries seen so far.
  for (fs::directory_iterator it(u8path(folder), error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().u8string();
    // Only a directory counts; a plain file named "AZ_..." does not make the installation
    // multi-company.
    if (name.rfind(kCompanyFolderPrefix, 0) == 0 && it->is_directory(error)) return true;
  }
  return false;
}

std::vector<std::string> discoverCompanies(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(u8path(folder), error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().u8string();
    // A non-directory "AZ_" entry is taken here too, and drops out below because no readable
    // archive lies under it.
    if (name.rfind(kCompanyFolderPrefix, 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> codes;
  for (const std::string& name : names) {
    // For example, "AZ_0012" gives the code "0012".
    const std::string code = name.substr(std::char_traits<char>::length(kCompanyFolderPrefix));
    if (fileIsReadable(companyArchivePath(folder, code))) codes.push_back(code);
  }
  return codes;
}

std::string archivePath(const std::string& folder) { return withTrailingSeparator(folder) + kArchiveFileName; }

std::string companyArchivePath(const std::string& folder, const std::string& code) {
  // Folder "dati" and code "01" give dati, AZ_01 and Dunvex.mdb joined by the separator.
  return withTrailingSeparator(withTrailingSeparator(folder) + kCompanyFolderPrefix + code) + kArchiveFileName;
}

}  // namespace estrai
