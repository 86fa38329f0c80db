/*
 * Finds the archive and the company folders of a legacy installation, matching names through
 * foldFileNameCase so that any spelling of the archive name or the company prefix is accepted.
 * entriesNamed lists a folder's accepted names in sorted order and refuses case twins; archiveIn,
 * companyArchiveProblem and findCompanies build on it. Problems the user must settle are thrown as
 * ExtractionRefused with the message to show: case twins, a company code that cannot be exported,
 * company folders without a readable archive, or an output path that is one of the archives.
 */
#include "extractor/core/legacy_installation.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "extractor/core/extraction_error.h"
#include "exportfile/company_code.h"

namespace extractor {

namespace fs = std::filesystem;

const char kArchiveFileName[] = "Dunvex.mdb";
const char kCompanyFolderPrefix[] = "AZ_";

namespace {

// sizeof counts the terminating NUL, so the prefix "AZ_" gives 3.
const std::size_t kPrefixLength = sizeof kCompanyFolderPrefix - 1;

fs::path u8path(const std::string& text) { return fs::u8path(text); }

using exportfile::foldFileNameCase;
using exportfile::printableName;

std::string inQuotes(const std::string& name) { return "\"" + printableName(name) + "\""; }

bool hasCompanyPrefix(const std::string& name) {
  // Only the first three characters are folded and compared: "az_01" and "Az_X" both match, while
  // "AZ" alone does not.
  return name.size() >= kPrefixLength && foldFileNameCase(name.substr(0, kPrefixLength)) ==
                                             foldFileNameCase(kCompanyFolderPrefix);
}

// Names of the folder's entries that `wanted` accepts, sorted; refused when two of them
// are equal but for case.
template <typename Wanted>
std::vector<std::string> entriesNamed(const std::string& folder, Wanted wanted) {
  std::vector<std::string> names;
  std::error_code error;
  // Iteration stops quietly at the first error, so a folder that cannot be listed yields the names
  // gathered so far, possibly none.
  for (fs::directory_iterator it(u8path(folder), error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().u8string();
    if (wanted(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  // Only names the predicate accepted are compared, so twins among unrelated entries do not refuse
  // the folder.
  if (const auto twins = exportfile::findEqualButForCase(names)) {
    throw ExtractionRefused("La cartella " + inQuotes(folder) + " contiene " + inQuotes(names[twins->first]) + " e " +
                            inQuotes(names[twins->second]) +
                            ", nomi che differiscono solo per maiuscole e minuscole: su Windows sarebbero lo "
                            "stesso nome. Eliminare o rinominare quello che non serve.");
  }
  return names;
}

// folder + the entry named "Dunvex.mdb" in any case, or folder + "Dunvex.mdb".
std::string archiveIn(const std::string& folder) {
  const std::string wanted = foldFileNameCase(kArchiveFileName);
  const std::vector<std::string> names =
      entriesNamed(folder, [&](const std::string& name) { return foldFileNameCase(name) == wanted; });
  // The entry is used as it is spelled on disk; when there is none, the standard name is appended
  // so that later checks find it missing.
  return withTrailingSeparator(folder) + (names.empty() ? std::string(kArchiveFileName) : names.front());
}

// Why the company folder gives no archive to export, or "" when it does.
std::string companyArchiveProblem(const std::string& companyFolder) {
  std::error_code error;
  fs::directory_iterator listing(u8path(companyFolder), error);
  // Listing is tested first, so an unreadable folder is reported as unreadable rather than as a
  // missing archive.
  if (error) return "la cartella non si può leggere (" + error.message() + ")";
  const std::string archive = archiveIn(companyFolder);
  const fs::file_status status = fs::status(u8path(archive), error);
  // The error code from status is not checked: a path that cannot be stated reads as missing.
  if (!fs::exists(status)) return "manca l'archivio \"" + std::string(kArchiveFileName) + "\"";
  if (fs::is_directory(status)) return inQuotes(archive) + " è una cartella, non un archivio";
  if (!fileIsReadable(archive)) return "l'archivio " + inQuotes(archive) + " non si può leggere";
  return "";
}

}  // namespace

bool folderExists(const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code error;
  // Opening the listing is the readability test; the iterator is not used further.
  fs::directory_iterator it(u8path(folder), error);
  // An empty folder still lists "." on the legacy platform: being a listable directory
  // is what counts.
  return !error && fs::is_directory(u8path(folder), error);
}

void refuseUnreadableFolder(const std::string& folder) {
  if (folder.empty()) return;
  std::error_code error;
  // A missing path or a non-directory returns quietly and leaves the caller to report
  // FolderMissing; only a directory that cannot be listed throws.
  if (!fs::is_directory(u8path(folder), error)) return;
  fs::directory_iterator it(u8path(folder), error);
  if (!error) return;
  throw ExtractionRefused("La cartella " + inQuotes(folder) + " esiste ma non si può leggere (" +
                          (error == std::errc::permission_denied ? std::string("permesso negato") : error.message()) +
                          "): dare all'utente il permesso di leggerla e ripetere l'operazione.");
}

bool fileIsReadable(const std::string& path) {
  std::error_code error;
  if (!fs::is_regular_file(u8path(path), error)) return false;
  // Opening the file for reading is the test; nothing is read.
  std::ifstream file(u8path(path), std::ios::binary);
  return file.good();
}

bool isMultiCompanyInstallation(const std::string& folder) {
  std::error_code error;
  for (fs::directory_iterator it(u8path(folder), error), end; !error && it != end; it.increment(error)) {
    // One prefixed directory is enough; prefixed plain files do not count, and a listing error
    // ends the scan with false.
    if (hasCompanyPrefix(it->path().filename().u8string()) && it->is_directory(error)) return true;
  }
  return false;
}

std::vector<Company> findCompanies(const std::string& folder) {
  std::vector<Company> companies;
  std::string withoutArchive;  // the company folders whose archive cannot be read, and why
  // The names come sorted, so companies come out in the byte order of their folder names.
  for (const std::string& name : entriesNamed(folder, hasCompanyPrefix)) {
    const std::string companyFolder = withTrailingSeparator(folder) + name;
    std::error_code error;
    if (!fs::is_directory(u8path(companyFolder), error)) continue;
    // Missing archives are gathered rather than thrown at once, so one refusal lists every such
    // folder.
    if (const std::string missing = companyArchiveProblem(companyFolder); !missing.empty()) {
      withoutArchive += "\n  " + inQuotes(companyFolder) + ": " + missing;
      continue;
    }
    const std::string archive = archiveIn(companyFolder);
    // The code is the name after the prefix: "AZ_01" gives "01".
    const std::string code = name.substr(kPrefixLength);
    const std::string problem = exportfile::companyCodeProblem(code);
    // Unlike missing archives, the first bad code refuses the run at once.
    if (!problem.empty()) {
      throw ExtractionRefused("La cartella dell'azienda " + inQuotes(companyFolder) +
                              " non può essere esportata: il codice azienda " + inQuotes(code) + " " + problem +
                              ". Rinominare la cartella e ripetere l'esportazione.");
    }
    companies.push_back({code, archive});
  }
  // A company left out of the index would be taken out of Kaltro by the import: every
  // company folder must hold its archive.
  if (!withoutArchive.empty()) {
    throw ExtractionRefused(
        "Cartelle di aziende senza un archivio di Dunvex contabilità leggibile:" + withoutArchive +
        "\nSenza il suo archivio un'azienda non verrebbe esportata e l'importazione la toglierebbe da Kaltro. "
        "Rimettere l'archivio \"" +
        std::string(kArchiveFileName) +
        "\" nella cartella dell'azienda (o spostare altrove la cartella di un'azienda che non serve più) e "
        "ripetere l'esportazione.");
  }
  return companies;
}

std::vector<std::string> discoverCompanies(const std::string& folder) {
  std::vector<std::string> codes;
  for (const Company& company : findCompanies(folder)) codes.push_back(company.code);
  return codes;
}

std::string archivePath(const std::string& folder) { return archiveIn(folder); }

void refuseOutputOverArchive(const std::string& outputPath, const std::vector<std::string>& archivePaths) {
  for (const std::string& archive : archivePaths) {
    std::error_code error;
    // Same device and file number, after following links on both sides; false (with an
    // error) when either does not exist.
    if (fs::equivalent(u8path(outputPath), u8path(archive), error) && !error) {
      throw ExtractionRefused("Il file di destinazione " + inQuotes(outputPath) + " è l'archivio " + inQuotes(archive) +
                              " da esportare: scegliere un altro file di destinazione.");
    }
  }
}

}  // namespace extractor
