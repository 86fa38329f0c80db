// The reconciliation ("migra_dunvex verify"): after a migration, proves section by
// section that the Kaltro database holds what the legacy archive exports, as the import
// stores it. The archive is read by the extractor's own section writers, with their
// queries and row decisions, but nothing is written: each record's values are taken
// before they become text (extractor/core/value_tap.h) and the import's rules are
// applied to them (imported_row.h). The export file is never read, so a fault of the
// writer's text, of the file format or of the reader shows as a difference. Per comparison (see comparison_plan.h): the
// number of records against the target rows, and every compared value bound to its record's key in a fixed-size digest
// (record_digest.h), so that a lost, duplicated, shifted or altered value shows; where a
// digest differs, a second reading of a fixed share of the differing records (a few of
// the digest's buckets) names their first keys, in reading order. Memory does not grow
// with the archive.
//
// The archives are opened read-only; the targets too (target_database.h), without the
// import's hold: nothing the user sees is written. The report names the target's
// archive version and the department option the comparison assumed, and lists what
// their gates leave out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "extractor/core/record_census.h"

namespace platform {
class UiPort;
}

namespace migration_check {

struct VerifyRequest {
  std::string legacyFolder;
  std::string kaltroFolder;
  // Unset: decided per company from the archive when its locations settle it (none
  // looks like a department, or none gives one: both answers store the same rows),
  // else from the target by majority (more than half of the items whose location gives
  // a department have one in Kaltro), so that a single changed item is named as a
  // difference instead of turning the option round.
  std::optional<bool> departmentFromLocation;
  // Set when the Kaltro folder holds "Aziende.fdb": a multi-company legacy installation
  // is compared company by company with "Kaltro_<code>.fdb".
  bool multiCompanyRequest = true;
  // The record census of each archive (records in its tables, exported, left out with
  // their first keys) after its comparisons. The comparisons read the archive through
  // the export's own queries, so a record those queries lose for a reason the census
  // does not know is counted there and makes the archives differ. "run" prints the
  // census in its migration report and leaves it out here.
  bool recordCensus = true;
  // Set by "run" after its own import through the embedded engine: the databases it
  // has just written, and holds, are read as they are instead of through private
  // copies (its own attachments have rewritten their headers already, and the copy
  // would only move their bytes once more).
  bool readTargetInPlace = false;
};

struct VerifyResult {
  bool agrees = false;
  // Italian, lines ending in "\n": per company ("Azienda: CODE" when multi-company) one
  // line per comparison with its counts and outcome, the first differing keys under it,
  // what is not compared and why, and a verdict.
  std::string report;
  // The reconciliation could not run; report says why.
  bool couldNotRun = false;
  // With couldNotRun: a target database missing or unreadable (the command's exit code
  // 3), else the legacy archive was refused (exit code 4).
  bool targetUnreadable = false;
  // The figures of the report, for a window's one line: the archive's records compared
  // one to one with Kaltro rows (every section whose records become a row each), the
  // comparisons made and those that agree.
  std::int64_t recordsCompared = 0;
  int comparisons = 0;
  int comparisonsAgreeing = 0;
  // The first differing comparisons, each with its first differing keys, as the report
  // names them (empty when everything agrees).
  std::vector<std::string> firstDifferences;
};

struct LegacyArchives;

// The archive side of a reconciliation read in a second thread while an import writes the
// target, so that what remains after the import is the reading of the target. Made
// before the import's first write: a single-company target is copied then (the plan of
// the comparisons comes from its tables and archive version, which the import does not
// change); a multi-company run's databases do not exist yet, so their archives are read
// after the import as without it. The reconciliation uses what was read ahead only when
// the imported target gives the same plan, and reads the archive itself otherwise (and
// when the reading ahead failed): its report and verdict are the same either way. Memory:
// one fixed-size digest per comparison, as in the reconciliation itself.
class ArchiveReadAhead {
 public:
  // archives: those found for the run (findLegacyArchives with the request's
  // multi-company flag). alongside: the caller's own work for the same thread, run after
  // the archive's reading unless the reading was stopped.
  // takeCensus: the archive's record census is taken from the same reading (takeCensus()).
  ArchiveReadAhead(const VerifyRequest& request, const LegacyArchives& archives, std::function<void()> alongside,
                   bool takeCensus = false);
  // A reading nobody used is stopped at its next record; the thread is waited for.
  ~ArchiveReadAhead();
  ArchiveReadAhead(const ArchiveReadAhead&) = delete;
  ArchiveReadAhead& operator=(const ArchiveReadAhead&) = delete;

  // The import committed these sections into databaseFile. When the archive is read
  // ahead for that database and the target is read in place, the target rows of their
  // comparisons are read on this object's thread now, beside the rest of the import; the
  // reconciliation takes each such reading whose rows it finds unchanged
  // (committed_rows.h) and reads the others itself. Called from the import's thread.
  void committed(const std::string& databaseFile, const std::vector<std::string>& sections);
  // Waits until what committed() was told so far is read (or the thread ended): for a
  // caller that wants those readings made. The import's end drops what is not read yet.
  void readCommitted();
  // Tells the import has ended and waits for the thread (alongside included) to end.
  void wait();
  // After wait(): the census of archivePath taken by the reading, once; unset when it
  // was not asked for, the archive was not read ahead or its reading failed.
  std::optional<extractor::RecordCensus> takeCensus(const std::string& archivePath);
  // The companies whose archive side a reconciliation took from this reading.
  int companiesUsed() const { return used_; }
  // The comparisons whose target rows the reconciliation took from readings made after
  // the import's commits.
  int comparisonsTakenFromCommits() const { return takenFromCommits_; }

  struct State;

 private:
  std::unique_ptr<State> state_;
  std::thread thread_;
  int used_ = 0;
  int takenFromCommits_ = 0;
  friend VerifyResult runReconciliation(const VerifyRequest&, platform::UiPort&, ArchiveReadAhead*);
};

// ui: progress and status only. ahead: the archive side read during the import (made
// with the same request), or nullptr.
VerifyResult runReconciliation(const VerifyRequest& request, platform::UiPort& ui, ArchiveReadAhead* ahead = nullptr);

// The one line a window adds to its success box when everything agrees:
// "Riconciliazione: tutti i N record dell'archivio sono in Kaltro, M confronti concordano".
std::string reconciliationSummary(const VerifyResult& result);

// What a window says when the reconciliation found a difference or could not run: the
// first differences (or why it did not run) and where the full report is (recordPath,
// "" when there is none).
std::string reconciliationProblem(const VerifyResult& result, const std::string& recordPath);

}  // namespace migration_check
