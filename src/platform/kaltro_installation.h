// The files of a Kaltro installation folder, by name. A single-company installation keeps
// its archive in "Kaltro.fdb"; a multi-company one keeps the company register
// "Aziende.fdb" and one "Kaltro_<code>.fdb" per company, restored from the template
// backup "Kaltro.fbk". Beside a database file the migration makes its hold (".lock") and,
// while the template is restored into a new company, the restore file (".ripristino");
// the copy taken before a migration is the folder "Copia prima della migrazione".
//
// Every program that names one of these files asks this value, so that the folder's
// layout is spelled in one place. The names are constants of the header (the export
// file's library, which links no toolkit, checks company codes against them); the paths
// and the checks on the folder are in the .cpp.
#pragma once

#include <string>

namespace platform {

class KaltroInstallation {
 public:
  static constexpr const char* kSingleDatabase = "Kaltro.fdb";
  static constexpr const char* kCompanyRegister = "Aziende.fdb";
  static constexpr const char* kTemplateBackup = "Kaltro.fbk";
  static constexpr const char* kCompanyDatabasePrefix = "Kaltro_";
  static constexpr const char* kDatabaseSuffix = ".fdb";
  static constexpr const char* kHoldSuffix = ".lock";
  static constexpr const char* kRestoreSuffix = ".ripristino";
  static constexpr const char* kRestoreCopyFolder = "Copia prima della migrazione";

  // "Kaltro_" + code + ".fdb".
  static std::string companyDatabaseName(const std::string& code) {
    return kCompanyDatabasePrefix + code + kDatabaseSuffix;
  }
  // Whether a file name inside the folder is a company database's (a code of at least
  // one character between "Kaltro_" and ".fdb").
  static bool isCompanyDatabaseName(const std::string& name);

  // Beside a database file: the hold of the run that writes into it, and the new database
  // while the template is restored into it.
  static std::string holdFileOf(const std::string& databaseFile) { return databaseFile + kHoldSuffix; }
  static std::string restoreFileOf(const std::string& databaseFile) { return databaseFile + kRestoreSuffix; }

  // The template backup shipped with the programs, in the running executable's folder.
  static std::string shippedTemplateBackup();

  // folder is taken with exactly one trailing separator.
  explicit KaltroInstallation(const std::string& folder);

  const std::string& folder() const { return folder_; }
  std::string singleDatabase() const { return folder_ + kSingleDatabase; }
  std::string companyRegister() const { return folder_ + kCompanyRegister; }
  std::string companyDatabase(const std::string& code) const { return folder_ + companyDatabaseName(code); }
  std::string restoreCopyFolder() const { return folder_ + kRestoreCopyFolder; }

  // A multi-company installation: the register is a file of the folder.
  bool isMultiCompany() const;
  // "Kaltro.fdb" is a file of the folder.
  bool hasSingleDatabase() const;

  // "Archivi non trovati nella cartella specificata" when the folder holds neither the
  // register nor "Kaltro.fdb", else "".
  std::string missingArchivesProblem() const;

  // "Kaltro.fbk" of the folder when it has one, else the shipped one.
  std::string templateBackup() const;

  // Why the Kaltro databases in the folder cannot be reached, or "": a ":" in a local path
  // (other than in the root name of a Windows path, "C:") reads to Firebird as
  // "server:path", even for its embedded engine, and would end in a misleading
  // "Impossibile connettersi al server".
  std::string folderProblem() const;

 private:
  std::string folder_;
};

}  // namespace platform
