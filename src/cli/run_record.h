// What "migra_dunvex run" keeps for its migration record (migration_check/migration_record.h):
// it is told of each stage as the run passes it and writes the record when the run ends,
// provided the run reached the import or stopped on its check (a run refused earlier, by
// its arguments or an unreadable Kaltro folder, moved nothing worth a record).
#pragma once

#include <string>
#include <vector>

#include "migration_check/migration_record.h"

namespace cli {

class RunRecord {
 public:
  // recordPath: where the record goes; "" for its dated name in the Kaltro folder.
  RunRecord(const std::string& legacyFolder, const std::string& kaltroFolder, std::string recordPath,
            bool departmentFromLocation, bool preflightCheck);

  // The archives the run reads, fingerprinted (size, SHA-256) before it reads them.
  void archivesFound(bool multiCompany);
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
};

}  // namespace cli
