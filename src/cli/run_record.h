// What "migra_dunvex run" keeps for its migration record (migration_check/migration_record.h):
// it is told of each stage as the run passes it and writes the record when the run ends,
// provided the run reached the import or stopped on its check (a run refused earlier, by
// its arguments or an unreadable Kaltro folder, moved nothing worth a record).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "migration_check/legacy_exports.h"
#include "migration_check/migration_record.h"

namespace cli {

class RunRecord {
 public:
  // recordPath: where the record goes; "" for its dated name in the Kaltro folder.
  RunRecord(const std::string& legacyFolder, const std::string& kaltroFolder, std::string recordPath,
            bool departmentFromLocation, bool preflightCheck);

  // The archives the run reads; their fingerprints (size, SHA-256) are taken by
  // fingerprintArchives(), at the latest when the record is written.
  void archivesFound(bool multiCompany);
  // The archives found, or nullptr when the extraction refuses the folder.
  const migration_check::LegacyArchives* archives() const { return found_ ? &*found_ : nullptr; }
  // Once; meant for a thread of its own while the import runs (nothing else of the record
  // may be written meanwhile but the stages after it).
  void fingerprintArchives();
  void checked(const std::string& report, bool stops);
  void importStarted() { reached_ = true; }
  void sectionsMoved(const std::vector<importa::SectionSummary>& sections) { record_.sections = sections; }
  void reconciled(const std::string& report) { record_.reconciliation = report; }

  // Writes the record (when the run got far enough) and says where on stdout. A record
  // that cannot be written is said on stderr and does not change the run's exit code:
  // the migration itself is what the code reports.
  void finish(int exitCode, const std::string& ending);

 private:
  migration_check::MigrationRecord record_;
  std::string recordPath_;
  bool reached_ = false;
  std::optional<migration_check::LegacyArchives> found_;
  bool fingerprinted_ = false;
};

}  // namespace cli
