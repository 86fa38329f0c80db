/*
 * Drives the migration as a list of steps, each a member function that returns false to stop the
 * flow after setting end_ and telling the user. run() takes all five steps; importExisting() takes
 * only the import and finish steps, after its own folder check. Earlier steps leave kaltroFolder_,
 * multiCompany_ and exportPath_ for later ones, and the extra steps registered with before() run
 * ahead of the step they name. The ImportRun built by the import step stays after a stop, for a
 * rollback and for restoreAdvice().
 */
#include "importer/core/migration.h"

#include <wx/filefn.h>

#include "exportfile/structure_error.h"
#include "platform/program_paths.h"
#include "platform/kaltro_installation.h"
#include "platform/scratch_folder.h"
#include "importer/core/connection_settings.h"
#include "importer/core/import_run.h"
#include "importer/core/restore_copy.h"

namespace importer {

namespace {

bool FileExists(const std::string& path) { return wxFileExists(wxString::FromUTF8(path)); }

}  // namespace

Migration::Migration(platform::UiPort& ui, std::string templateBackup)
    : ui_(ui), templateBackup_(std::move(templateBackup)) {}

Migration::~Migration() = default;

void Migration::before(MigrationStep step, ExtraStep extra) { extras_.emplace_back(step, std::move(extra)); }

MigrationEnd Migration::run(const std::string& kaltroFolder, const ExportPhase& exportPhase) {
  kaltroFolder_ = kaltroFolder;
  exportPhase_ = &exportPhase;
  const MigrationEnd end = runSteps({{MigrationStep::CheckTarget, &Migration::checkTarget},
                                     {MigrationStep::ReserveExportName, &Migration::reserveExportName},
                                     {MigrationStep::Export, &Migration::exportData},
                                     {MigrationStep::Import, &Migration::importData},
                                     {MigrationStep::Finish, &Migration::finish}});
  // exportPhase_ borrows the caller's function only for this call.
  exportPhase_ = nullptr;
  return end;
}

MigrationEnd Migration::importExisting(const std::string& kaltroFolder, const std::string& exportPath,
                                       bool multiCompany) {
  // With no CheckTarget, the folder gets its trailing separator here and only the folder problem
  // is checked; multiCompany comes from the caller, not from the installation.
  kaltroFolder_ = platform::withTrailingSeparator(kaltroFolder);
  exportPath_ = exportPath;
  multiCompany_ = multiCompany;
  if (const std::string problem = platform::KaltroInstallation(kaltroFolder_).folderProblem(); !problem.empty()) {
    ui_.errorBox(problem);
    end_ = MigrationEnd::TargetMissing;
    return end_;
  }
  return runSteps({{MigrationStep::Import, &Migration::importData}, {MigrationStep::Finish, &Migration::finish}});
}

MigrationEnd Migration::runSteps(const std::vector<Step>& steps) {
  // end_ starts as Completed. Before each step, every extra registered for that step runs in
  // registration order, and the first one that returns false ends the flow as Stopped before the
  // step's body runs. A body that returns false has already set end_, which is returned unchanged.
  end_ = MigrationEnd::Completed;
  for (const Step& step : steps) {
    for (const auto& [at, extra] : extras_) {
      if (at == step.id && !extra()) {
        end_ = MigrationEnd::Stopped;
        return end_;
      }
    }
    if (!(this->*step.body)()) return end_;
  }
  return end_;
}

bool Migration::checkTarget() {
  if (kaltroFolder_.empty()) {
    ui_.errorBox("E' necessario specificare la cartella contenente gli archivi di Kaltro");
    end_ = MigrationEnd::TargetMissing;
    return false;
  }
  const platform::KaltroInstallation installation(kaltroFolder_);
  // The installation's form of the folder replaces the one given before any check uses it, so
  // later steps and kaltroFolder() see that form.
  kaltroFolder_ = installation.folder();
  if (const std::string problem = installation.folderProblem(); !problem.empty()) {
    ui_.errorBox(problem);
    end_ = MigrationEnd::TargetMissing;
    return false;
  }
  multiCompany_ = installation.isMultiCompany();
  if (const std::string problem = installation.missingArchivesProblem(); !problem.empty()) {
    ui_.errorBox(problem);
    end_ = MigrationEnd::TargetMissing;
    return false;
  }
  return true;
}

bool Migration::reserveExportName() {
  // Phase one signals failure by leaving no file behind, so the name must be free when
  // it starts.
  exportPath_ = temporaryFolder_.empty() ? platform::reserveTempFileName("MV") : temporaryFolder_ + "MV";
  return true;
}

bool Migration::exportData() {
  // A false return means phase one already told the user why it did not start, so only a missing
  // file gets a box here; both cases end as ExportMissing.
  if (!(*exportPhase_)(exportPath_, multiCompany_)) {
    end_ = MigrationEnd::ExportMissing;
    return false;
  }
  if (!FileExists(exportPath_)) {
    ui_.errorBox(
        "Impossibile trovare il risultato della prima parte: non sono stati trovati i dati estratti da Dunvex "
        "contabilita'");
    end_ = MigrationEnd::ExportMissing;
    return false;
  }
  return true;
}

bool Migration::importData() {
  // Each import builds a fresh ImportRun and hands it every option before the import call.
  // imported_ goes false first so that restoreAdvice() treats a stop as unfinished.
  importRun_ = std::make_unique<ImportRun>(ui_, connection_ ? *connection_ : ConnectionSettingsFromKaltroStore());
  if (rowRefused_) importRun_->continueAfterRefusedRows(rowRefused_);
  if (commitSink_) importRun_->tellCommits(commitSink_);
  if (keepTargetHeld_) importRun_->keepHoldsUntilDestroyed();
  importRun_->keepRestoreCopy(keepRestoreCopy_);
  imported_ = false;
  try {
    if (multiCompany_) {
      importRun_->importMultiCompany(exportPath_, kaltroFolder_, templateBackup_);
    } else {
      importRun_->importSingleCompany(exportPath_, platform::KaltroInstallation(kaltroFolder_).singleDatabase());
    }
  } catch (const TargetInUseError& error) {
    // Nothing was touched: the user may start again once the other run ends.
    ui_.errorBox(error.what());
    // Resetting leaves importRun() as nullptr. A StructureError keeps the run for its rollback,
    // and any other exception leaves the run in place with imported_ still false.
    importRun_.reset();
    end_ = MigrationEnd::TargetInUse;
    return false;
  } catch (const RestoreCopyError& error) {
    ui_.errorBox(error.what());
    importRun_.reset();
    end_ = MigrationEnd::CopyFailed;
    return false;
  } catch (const exportfile::StructureError& error) {
    // The error first, then the rollback: the user reads why before the run lets go.
    const std::string advice = restoreAdvice();
    ui_.errorBox(advice.empty() ? std::string(error.what()) : std::string(error.what()) + "\n\n" + advice);
    importRun_->rollbackOpenTransaction();
    end_ = MigrationEnd::ImportStopped;
    return false;
  }
  imported_ = true;
  return true;
}

std::string Migration::restoreAdvice() const {
  // No advice without a run, without a copy, or after a finished import. Example: a single-company
  // stop after two commits yields RestoreAdvice(folder, copy, 2); a stop after none yields "".
  if (!importRun_ || importRun_->restoreCopyFolder().empty() || imported_) return "";
  const int committed = importRun_->committedTransactions();
  // A multi-company run remakes the companies before its first transaction: a company
  // database gone or made since the copy says it got that far.
  if (committed == 0 && !(multiCompany_ && CompanyDatabasesChanged(kaltroFolder_))) return "";
  return RestoreAdvice(kaltroFolder_, importRun_->restoreCopyFolder(), committed);
}

bool Migration::finish() {
  const std::string text = "L'importazione dati e' terminata con successo";
  // A front end's own box, when set, replaces the port's information box.
  if (successBox_) successBox_(text);
  else ui_.infoBox(text);
  return true;
}

}  // namespace importer
