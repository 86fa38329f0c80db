/*
 * Builds the paths of a Kaltro installation folder and answers questions about it: whether the
 * register or the single database exists, which template backup to use, and whether Firebird can
 * take the folder's path. The existence checks go through isFile and look at the filesystem again
 * on each call, so their answers can change between calls.
 */
#include "platform/kaltro_installation.h"

#include <filesystem>
#include <system_error>

#include "platform/program_paths.h"

namespace platform {

namespace {

// The error_code overload turns a missing or unreachable path into false instead of throwing.
bool isFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::u8path(path), error);
}

}  // namespace

bool KaltroInstallation::isCompanyDatabaseName(const std::string& name) {
  const std::string prefix = kCompanyDatabasePrefix;
  const std::string suffix = kDatabaseSuffix;
  // The name must be strictly longer than prefix and suffix together, so "Kaltro_.fdb" with an
  // empty code is refused, while "Kaltro_7.fdb" (12 > 11) matches.
  return name.size() > prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string KaltroInstallation::shippedTemplateBackup() { return runningExecutableFolder() + kTemplateBackup; }

KaltroInstallation::KaltroInstallation(const std::string& folder) : folder_(withTrailingSeparator(folder)) {}

bool KaltroInstallation::isMultiCompany() const { return isFile(companyRegister()); }

bool KaltroInstallation::hasSingleDatabase() const { return isFile(singleDatabase()); }

std::string KaltroInstallation::missingArchivesProblem() const {
  if (isMultiCompany() || hasSingleDatabase()) return "";
  return "Archivi non trovati nella cartella specificata";
}

std::string KaltroInstallation::templateBackup() const {
  const std::string beside = folder_ + kTemplateBackup;
  return isFile(beside) ? beside : shippedTemplateBackup();
}

std::string KaltroInstallation::folderProblem() const {
  // The root name is "C:" for a Windows path with a drive letter and empty elsewhere.
  const std::size_t rootName = std::filesystem::u8path(folder_).root_name().u8string().size();
  // The search starts past the root name: for "C:\Kaltro\" rootName is 2, so the drive's colon is
  // skipped; where the root name is empty, any colon counts.
  if (folder_.find(':', rootName) == std::string::npos) return "";
  return "La cartella di Kaltro \"" + folder_ +
         "\" contiene \":\", che il motore di Firebird prende per il nome di un server: i suoi archivi non "
         "si possono aprire da questa cartella. Rinominare la cartella (senza \":\") e ripetere l'operazione.";
}

}  // namespace platform
