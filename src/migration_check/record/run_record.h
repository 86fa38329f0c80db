// What a migration keeps for its record (migration_record.h), as "migra_dunvex run",
// "migra_dunvex import" and the importer's window gather it: told of each stage as the
// run passes it, it writes the record when the run ends, provided the run reached the
// import or stopped on its check (a run refused earlier, by its arguments or an
// unreadable Kaltro folder, moved nothing worth a record).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "migration_check/common/legacy_exports.h"
#include "migration_check/record/migration_record.h"

namespace migration_check {

class RunRecord {
 public:
  using Options = std::vector<std::pair<std::string, std::string>>;

  // legacyFolder: "" when the run reads no archive (an import of an existing file).
  // recordPath: where the record goes; "" for its dated name in the Kaltro folder.
  // options: (what, value) as the user would say them (departmentOption() among them).
  RunRecord(const std::string& legacyFolder, const std::string& kaltroFolder, std::string recordPath, Options options);

  // The department question's answer, as the record names it.
  static std::pair<std::string, std::string> departmentOption(bool departmentFromLocation);

  // The archives the run reads; their fingerprints (size, SHA-256) are taken by
  // fingerprintArchives(), at the latest when the record is written.
  void archivesFound(bool multiCompany);
  // The archives found, or nullptr when the extraction refuses the folder.
  const LegacyArchives* archives() const { return found_ ? &*found_ : nullptr; }
  // Once; meant for a thread of its own while the import runs (nothing else of the record
  // may be written meanwhile but the stages after it).
  void fingerprintArchives();
  void checked(const std::string& report, bool stops);
  void importStarted() { reached_ = true; }
  void sectionsMoved(const std::vector<importer::SectionSummary>& sections) { record_.sections = sections; }
  void reconciled(const std::string& report) { record_.reconciliation = report; }
  // Why no reconciliation ran, when the run itself ended well (an import of a file has
  // no archive to compare).
  void reconciliationNotRun(const std::string& reason) { record_.reconciliationNotRunReason = reason; }
  // After a stop: the faulty records, as the check listed them.
  void faults(const std::string& text) { record_.faults = text; }

  // Whether the run got far enough for a record.
  bool reached() const { return reached_; }
  const std::string& path() const { return recordPath_; }

  // Writes the record when the run got far enough: its path, or "" when it did not get
  // that far. Throws std::runtime_error (an Italian text) when it cannot be written.
  std::string write(int exitCode, const std::string& ending);

 private:
  MigrationRecord record_;
  std::string recordPath_;
  bool reached_ = false;
  std::optional<LegacyArchives> found_;
  bool fingerprinted_ = false;
};

}  // namespace migration_check
