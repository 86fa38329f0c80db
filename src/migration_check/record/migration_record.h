// The migration record ("verbale"): one self-contained HTML file that an accountant can
// keep with the books, written by every run that reaches the import or stops on its
// check. It states what was read (paths, each archive's size and SHA-256), with which
// options, what the check found, what each section moved, what the reconciliation
// proved and how the run ended. Inline CSS only: no script, no outside resource, so the
// file reads the same in ten years and prints on A4.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "importer/core/section_summary.h"

namespace migration_check {

struct ArchiveFingerprint {
  std::string company;  // "" in a single-company installation
  std::string path;
  std::uintmax_t size = 0;
  std::string sha256;  // 64 hexadecimal digits; "" when the file could not be read
};

struct MigrationRecord {
  std::time_t started = 0;
  std::string legacyFolder;
  std::string kaltroFolder;
  std::vector<ArchiveFingerprint> archives;
  // (what, value) pairs as the user would say them, e.g. ("Reparti dalle ubicazioni", "sì").
  std::vector<std::pair<std::string, std::string>> options;
  // The check's list as printed (Italian, lines ending in "\n"); unset: no check ran.
  std::optional<std::string> checkReport;
  // Per section of every database, in run order; empty when the import never began.
  std::vector<importer::SectionSummary> sections;
  // The reconciliation as printed; unset: it did not run (the text says why when known).
  std::optional<std::string> reconciliation;
  std::string reconciliationNotRunReason;
  int exitCode = 0;
  // The run's last words: the success sentence or the error as shown to the user.
  std::string ending;
  // After a stop: what the user must mend (the faulty records), as printed.
  std::string faults;
};

// The file name the record takes in the Kaltro folder:
// "Verbale migrazione Dunvex AAAA-MM-GG hh.mm.ss.html", local time.
std::string recordFileName(std::time_t when);

// The whole HTML document.
std::string renderMigrationRecord(const MigrationRecord& record);

// Writes the record at path (written beside it and renamed into place, so that a
// crash never leaves half a record). Throws std::runtime_error with an Italian text.
void writeMigrationRecord(const std::string& path, const MigrationRecord& record);

// Size and SHA-256 of an archive; a file that cannot be read gets an empty digest.
ArchiveFingerprint fingerprintArchive(const std::string& company, const std::string& path);

}  // namespace migration_check
