// The whole migration behind "Procedi", without any window: the Kaltro folder checked,
// a temporary name reserved for the export file, phase one (the export, supplied by the
// front end) and its result checked, phase two (the import run), the success text. The
// importer's window and "migra_dunvex run" drive the same flow; "migra_dunvex import"
// drives its import and finish steps alone.
//
// The flow is a fixed list of steps (MigrationStep). A front end can put steps of its
// own before any of them (before(): a report, a check); such a step returning false
// stops the flow as a check would. Every message goes through platform::UiPort: the
// flow never shows anything, nor ends the process, by itself.
//
// How a run ends (MigrationEnd):
//   - Completed: imported and committed; the success text was shown;
//   - TargetMissing, ExportMissing: a check or phase one stopped it, nothing was
//     written, the user was told; the front end may try again;
//   - TargetInUse: another run holds the target; nothing was touched; told;
//   - CopyFailed: the copy of the Kaltro databases that comes before the first write
//     (restore_copy.h) could not be taken; nothing was touched; told;
//   - ImportStopped: the export file has not the expected shape: the error was shown
//     (with restoreAdvice() when the run had already changed the Kaltro folder), then the
//     open transaction rolled back; what earlier transactions committed stays;
//   - Stopped: a front end's own step stopped the flow.
// Any other exception of the import run propagates to the caller's fatal-error path,
// with importRun() still there for a rollback and a report.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui_port.h"
#include "importer/core/connection_settings.h"
#include "importer/core/run_state.h"

namespace importer {

class ImportRun;

enum class MigrationStep {
  CheckTarget,        // the Kaltro folder given, single- or multi-company, archives there
  ReserveExportName,  // a temporary name that no file has yet
  Export,             // phase one, then the check that it left the export file
  Import,             // phase two: the single- or the multi-company run
  Finish,             // the success text
};

enum class MigrationEnd { Completed, TargetMissing, ExportMissing, TargetInUse, CopyFailed, ImportStopped, Stopped };

// Phase one, as the front end runs it: writes the export file (or, multi-company, the
// index file) at exportPath. Returns false after telling the user why it did not start;
// a phase one that ran but failed leaves no file at exportPath, and the flow says so.
using ExportPhase = std::function<bool(const std::string& exportPath, bool multiCompany)>;

// A front end's own step; false stops the flow (after telling the user why).
using ExtraStep = std::function<bool()>;

// How the front end shows the success text (its own box, with what it adds to it).
using SuccessBox = std::function<void(const std::string& text)>;

class Migration {
 public:
  // templateBackup: the "Kaltro.fbk" a multi-company run restores each company from.
  Migration(platform::UiPort& ui, std::string templateBackup);
  ~Migration();
  Migration(const Migration&) = delete;
  Migration& operator=(const Migration&) = delete;

  // Runs extra before the given step of run().
  void before(MigrationStep step, ExtraStep extra);

  // The import connects with these instead of the Kaltro configuration store's settings
  // (the pre-flight check's trial import, which works on private files the configured
  // server may not be able to open).
  void useConnection(ConnectionSettings connection) { connection_ = std::move(connection); }

  // The trial import's mode: rows the database refuses go to sink and the import goes on
  // (ImportRun::continueAfterRefusedRows). Never for a real run.
  void continueAfterRefusedRows(RowRefusalSink sink) { rowRefused_ = std::move(sink); }
  // Told after each of the import's commits that made sections final
  // (ImportRun::tellCommits).
  void tellCommits(CommitSink sink) { commitSink_ = std::move(sink); }
  // The export file's name is reserved in folder (with its trailing separator) instead
  // of the process's private temporary folder: a front end that empties its own folder
  // when it ends.
  void useTemporaryFolder(std::string folder) { temporaryFolder_ = std::move(folder); }

  // The import's holds on the Kaltro databases last until this object ends, not only
  // to the end of the import (ImportRun::keepHoldsUntilDestroyed): for a front end that
  // reconciles the databases after the import, with no other run in between.
  void keepTargetHeld() { keepTargetHeld_ = true; }
  // Whether the import copies the Kaltro databases before its first write, so that
  // "migra_dunvex restore" can put them back (on unless told otherwise).
  void keepRestoreCopy(bool keep) { keepRestoreCopy_ = keep; }

  // The Finish step shows its text through box instead of the port's information box.
  void showSuccessWith(SuccessBox box) { successBox_ = std::move(box); }

  // Every step in order, from the Kaltro folder as the user gave it.
  MigrationEnd run(const std::string& kaltroFolder, const ExportPhase& exportPhase);

  // Only the import and finish steps (with the extra steps before them), for an export
  // file that already exists.
  MigrationEnd importExisting(const std::string& kaltroFolder, const std::string& exportPath, bool multiCompany);

  // The Kaltro folder with its trailing separator, once CheckTarget passed.
  const std::string& kaltroFolder() const { return kaltroFolder_; }
  bool multiCompany() const { return multiCompany_; }
  // The export file's path, once reserved (or given).
  const std::string& exportPath() const { return exportPath_; }
  // The import run, once the Import step began; nullptr before (and after TargetInUse).
  ImportRun* importRun() const { return importRun_.get(); }
  // After a run that stopped once it had changed the Kaltro folder (a transaction
  // committed, or the companies of a multi-company folder remade): the sentence that
  // says so and names the restore command; "" otherwise.
  std::string restoreAdvice() const;

 private:
  struct Step {
    MigrationStep id;
    bool (Migration::*body)();
  };

  MigrationEnd runSteps(const std::vector<Step>& steps);

  bool checkTarget();
  bool reserveExportName();
  bool exportData();
  bool importData();
  bool finish();

  platform::UiPort& ui_;
  std::string templateBackup_;
  std::vector<std::pair<MigrationStep, ExtraStep>> extras_;
  SuccessBox successBox_;
  const ExportPhase* exportPhase_ = nullptr;
  std::string kaltroFolder_;
  bool multiCompany_ = false;
  std::string exportPath_;
  std::unique_ptr<ImportRun> importRun_;
  std::optional<ConnectionSettings> connection_;
  RowRefusalSink rowRefused_;
  CommitSink commitSink_;
  std::string temporaryFolder_;
  bool keepTargetHeld_ = false;
  bool keepRestoreCopy_ = true;
  bool imported_ = false;
  MigrationEnd end_ = MigrationEnd::Completed;
};

}  // namespace importer
