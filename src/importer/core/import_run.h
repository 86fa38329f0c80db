// The import of export files into Kaltro databases, without any window: the
// single-company run (one export file into one database) and the multi-company run (an
// index file, the company register rebuilt, one database restored per company). The
// run owns its state (database, target archive version, department flag, progress,
// document and row counters), talks to a person only through platform::UiPort and
// never ends the process.
//
// How a run ends:
//   - it returns: everything is committed;
//   - exportfile::StructureError: the file does not have the expected shape; the caller
//     shows the error box with what(), calls rollbackOpenTransaction() and ends with
//     exit code 3; what earlier transaction boundaries committed stays;
//   - TargetInUseError: another run holds the target; nothing was touched;
//   - any other exception: the caller's fatal-error path; nothing more is committed.
//
// Only one run at a time writes into a database: before touching it a run takes a hold
// on it (platform::ExclusiveHold, the lock file beside it), the register's as well in a
// multi-company run. A second run, in this process or another, gets TargetInUseError at
// once. The hold lasts until the run returns (or, after keepHoldsUntilDestroyed(), the
// run object's end), rollbackOpenTransaction() or the run object's end, and never
// outlives the process.
//
// The way back (restore_copy.h): when asked, a run copies every database it may change
// into the Kaltro folder under its hold, before its first write; a copy that cannot be
// written stops it (RestoreCopyError) with nothing touched.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "mvdb/transaction_scope.h"
#include "platform/ui_port.h"
#include "importer/core/connection_settings.h"
#include "importer/core/run_state.h"
#include "importer/core/run_transaction.h"
#include "importer/core/section_registry.h"
#include "importer/core/section_summary.h"

namespace exportfile {
class ExportReader;
}

namespace platform {
class ExclusiveHold;
}

namespace importer {

// Another run holds the database (or the register) this run was about to write into.
class TargetInUseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ImportRun {
 public:
  // sections: the importers to use; every importer of sections/ unless told otherwise.
  // Throws std::logic_error when a section of the file order has no importer.
  ImportRun(platform::UiPort& ui, ConnectionSettings connection,
            const SectionRegistry& sections = SectionRegistry::all());
  ~ImportRun();
  ImportRun(const ImportRun&) = delete;
  ImportRun& operator=(const ImportRun&) = delete;

  // Imports one export file into one existing Kaltro database.
  void importSingleCompany(const std::string& exportFile, const std::string& databaseFile);

  // Imports every company of a multi-company index file: the register "Aziende.fdb" in
  // kaltroFolder is rebuilt, each company database is restored from templateBackup.
  void importMultiCompany(const std::string& indexFile, const std::string& kaltroFolder,
                          const std::string& templateBackup);

  // The trial import's mode: every row the database refuses goes to sink and the run
  // goes on (see RunState::rowRefused). Only for imports into a throw-away copy.
  void continueAfterRefusedRows(RowRefusalSink sink) { rowRefused_ = std::move(sink); }
  // Keeps the holds on the databases written (and the register's) after the run
  // returned, until this object ends: for a front end that reads the databases back
  // afterwards (the reconciliation) and must not meet another run's writes there.
  void keepHoldsUntilDestroyed() { keepHolds_ = true; }
  // For a reader that starts on the committed sections' tables while the run goes on.
  void tellCommits(CommitSink sink) { commitSink_ = std::move(sink); }

  // After a StructureError: rolls back the transaction the run had open (if any), lets
  // the database go and gives the holds back. Safe to call when nothing is open.
  void rollbackOpenTransaction();

  // Take the restore copy before the first write (off unless asked: the trial import
  // works on a private copy that nobody restores).
  void keepRestoreCopy(bool keep) { keepRestoreCopy_ = keep; }
  // The folder of the copy this run took; "" when it took none.
  const std::string& restoreCopyFolder() const { return restoreCopyFolder_; }
  // How many of the run's transactions were committed (across all companies).
  int committedTransactions() const;

  // The state of the current (or last) company's run.
  const RunState& state() const { return state_; }

  // One entry per section imported, across all companies of the run, in order; the
  // section a run stopped in included.
  const std::vector<SectionSummary>& sectionSummaries() const { return summaries_; }

  // The run's transactions begun so far, across all companies, in order (the work
  // table's own transaction not included). After a stop, the last one of the stopped
  // company is the one that was open, unless the run stopped between two.
  const std::vector<RunTransaction>& transactions() const { return transactions_; }

 private:
  void importSections(exportfile::ExportReader& reader, const std::vector<std::string>& sections);
  void beginTransaction(int number);
  void commitTransaction();
  // Gives a hold back at the end of a run, or keeps it (keepHoldsUntilDestroyed()).
  void releaseHold(std::unique_ptr<platform::ExclusiveHold>& hold);

  platform::UiPort& ui_;
  ConnectionSettings connection_;
  const SectionRegistry& sections_;
  RunState state_;
  std::vector<SectionSummary> summaries_;
  std::vector<RunTransaction> transactions_;
  std::size_t firstUncommittedSummary_ = 0;
  std::string currentDatabaseFile_;
  RowRefusalSink rowRefused_;
  CommitSink commitSink_;
  // The run's transaction while it is open. It outlives a StructureError on purpose: the
  // caller shows the error box first, then rollbackOpenTransaction() rolls it back; if
  // nobody does, the run's end does.
  std::optional<MVDB::TransactionScope> openTransaction_;
  bool keepRestoreCopy_ = false;
  std::string restoreCopyFolder_;
  std::unique_ptr<platform::ExclusiveHold> registerHold_;
  std::unique_ptr<platform::ExclusiveHold> databaseHold_;
  bool keepHolds_ = false;
  std::vector<std::unique_ptr<platform::ExclusiveHold>> keptHolds_;
};

}  // namespace importer
