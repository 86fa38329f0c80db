// migra_dunvex run LEGACY_DIR KALTRO_DIR [--department-from-location] [--no-check]
// Both phases of the migration in one process, through the flow of the importer's "Procedi"
// (importa::Migration): "Aziende.fdb" in KALTRO_DIR makes it a multi-company run (the extractor then
// writes one file per "AZ_" company and an index, and the importer provisions the
// companies from the template "Kaltro.fbk": the one in KALTRO_DIR when present, else
// the one beside this program).
//
// Two steps of its own around the flow: before anything is written, the pre-flight
// check's scan of the legacy archives (skipped with --no-check); when it predicts a stop,
// the run ends there with the check's list and the exit code the migration would have
// ended with, so that the user repairs every problem at once instead of meeting one per
// attempt after a half-written import. After the import, the migration report and the
// reconciliation of the archives with the Kaltro databases (exit 5 on a difference).
#include <cstdio>
#include <filesystem>
#include <iostream>

#include <wx/filefn.h>
#include <wx/init.h>

#include "cli/command_arguments.h"
#include "cli/command_registry.h"
#include "cli/migration_report.h"
#include "cli/terminal_ui.h"
#include "estrai_archivi/extraction_error.h"
#include "estrai_archivi/extraction_run.h"
#include "migration_check/preflight_check.h"
#include "migration_check/reconciliation.h"
#include "platform/host_programs.h"
#include "z-altro/importa_dunvexc/error_description.h"
#include "z-altro/importa_dunvexc/import_run.h"
#include "z-altro/importa_dunvexc/migration.h"

namespace cli {
namespace {

const char kUsageLine[] = "run CARTELLA_DUNVEX CARTELLA_KALTRO [--department-from-location] [--no-check]";


// The run's private temporary folder, removed when the run leaves it empty: a failed
// extraction deletes its output, and the folder would stay behind with nothing in it.
// A folder that holds the export file (kept for support after an import) stays.
class TemporaryFolderCleanup {
 public:
  explicit TemporaryFolderCleanup(const importa::Migration& migration) : migration_(migration) {}
  ~TemporaryFolderCleanup() {
    if (migration_.exportPath().empty()) return;
    const std::filesystem::path folder = std::filesystem::u8path(migration_.exportPath()).parent_path();
    std::error_code error;
    if (std::filesystem::is_empty(folder, error) && !error) std::filesystem::remove(folder, error);
  }
  TemporaryFolderCleanup(const TemporaryFolderCleanup&) = delete;
  TemporaryFolderCleanup& operator=(const TemporaryFolderCleanup&) = delete;

 private:
  const importa::Migration& migration_;
};

struct RunArguments {
  std::string legacyDir;
  std::string kaltroDir;
  bool departmentFromLocation = false;
  bool preflightCheck = true;
};

bool ParseRunArguments(const std::vector<std::string>& args, RunArguments& parsed) {
  ParsedArguments given;
  if (!ParseArguments(args, {"--department-from-location", "--no-check"}, given) || given.positional.size() != 2)
    return false;
  parsed.legacyDir = given.positional[0];
  parsed.kaltroDir = platform::withTrailingSeparator(given.positional[1]);
  parsed.departmentFromLocation = given.has("--department-from-location");
  parsed.preflightCheck = !given.has("--no-check");
  return true;
}

// Phase one, in this process. Returns false after saying why when the export file (or
// index) is not complete at exportPath, which then does not exist.
bool Extract(const RunArguments& arguments, bool multiCompany, const std::string& exportPath, TerminalUi& ui,
             long& replacedCharacters) {
  estrai::ExtractionRequest request;
  request.folder = arguments.legacyDir;
  request.outputPath = exportPath;
  request.multiCompanyRequest = multiCompany;
  request.options.retailSalesModule = arguments.departmentFromLocation;
  request.options.fileWritten = [&replacedCharacters](const std::string&, long replaced) {
    replacedCharacters += replaced;
  };
  ui.phase("Estrazione");
  try {
    const estrai::ExtractionOutcome outcome = estrai::runExtraction(request, ui);
    if (outcome != estrai::ExtractionOutcome::Exported) {
      if (outcome != estrai::ExtractionOutcome::PrecheckFailed) ui.say(estrai::outcomeMessage(outcome));
      std::remove(exportPath.c_str());
      return false;
    }
  } catch (const estrai::TemporaryFileError&) {
    ui.say("Impossibile creare il file temporaneo");
    std::remove(exportPath.c_str());
    return false;
  } catch (...) {
    ui.say(estrai::unexpectedErrorMessage(std::current_exception()));
    std::remove(exportPath.c_str());
    return false;
  }
  ui.endBar();
  return true;
}

// The check's scan of the legacy archives only: the Kaltro side is about to be written
// for real, so no trial import.
migration_check::CheckResult PreflightCheck(const RunArguments& arguments, bool multiCompany, TerminalUi& ui) {
  migration_check::CheckRequest request;
  request.legacyFolder = arguments.legacyDir;
  request.departmentFromLocation = arguments.departmentFromLocation;
  request.multiCompanyRequest = multiCompany;
  request.trialImport = false;
  ui.phase("Controllo");
  migration_check::CheckResult result = migration_check::runPreflightCheck(request, ui);
  ui.endBar();
  return result;
}

// The reconciliation after a committed import; true when everything agrees.
bool Reconcile(const RunArguments& arguments, const importa::Migration& migration, TerminalUi& ui) {
  migration_check::VerifyRequest request;
  request.legacyFolder = arguments.legacyDir;
  request.kaltroFolder = migration.kaltroFolder();
  request.departmentFromLocation = arguments.departmentFromLocation;
  request.multiCompanyRequest = migration.multiCompany();
  ui.phase("Verifica");
  const migration_check::VerifyResult result = migration_check::runReconciliation(request, ui);
  ui.endBar();
  std::fputs(result.report.c_str(), stdout);
  std::fflush(stdout);
  return result.agrees;
}

int RunMigration(const std::vector<std::string>& args) {
  // The configuration store and the file utilities of the toolkit want it initialised.
  wxInitializer toolkit;
  RunArguments arguments;
  if (!ParseRunArguments(args, arguments)) {
    std::cerr << "Uso: migra_dunvex " << kUsageLine << "\n";
    return kUsage;
  }
  TerminalUi ui(arguments.departmentFromLocation);
  importa::Migration migration(ui, TemplateBackupFor(arguments.kaltroDir));
  const TemporaryFolderCleanup cleanup(migration);
  ReportExtras extras;
  long replacedCharacters = 0;
  bool importStarted = false;
  bool rowsMatch = true;
  bool reconciled = true;
  int checkExitCode = kSuccess;
  migration.before(importa::MigrationStep::ReserveExportName, [&] {
    if (!arguments.preflightCheck) return true;
    const migration_check::CheckResult check = PreflightCheck(arguments, migration.multiCompany(), ui);
    std::fputs(check.report.c_str(), stdout);
    std::fflush(stdout);
    checkExitCode = PredictedExitCode(check.end);
    return check.end == migration_check::PredictedEnd::Completes;
  });
  migration.before(importa::MigrationStep::Import, [&] {
    ui.phase("Importazione");
    importStarted = true;
    return true;
  });
  migration.before(importa::MigrationStep::Finish, [&] {
    ui.endBar();
    rowsMatch = PrintMigrationReport(stdout, migration.importRun()->sectionSummaries(), extras).empty();
    std::printf("File di esportazione: %s\n", migration.exportPath().c_str());
    PrintRestoreCopy(stdout, migration);
    reconciled = Reconcile(arguments, migration, ui);
    return true;
  });

  importa::MigrationEnd end;
  try {
    end = migration.run(arguments.kaltroDir, [&](const std::string& exportPath, bool multiCompany) {
      const bool exported = Extract(arguments, multiCompany, exportPath, ui, replacedCharacters);
      extras.replacedCharacters = replacedCharacters;
      return exported;
    });
  } catch (...) {
    ui.say(importa::DescribeException(std::current_exception()));
    if (!importStarted) return kExtractionFailed;
    ReportStoppedRun(migration.importRun(), extras);
    PrintRestoreCopy(stdout, migration);
    return kImportAborted;
  }
  switch (end) {
    case importa::MigrationEnd::Completed:
      return rowsMatch && reconciled ? kSuccess : kRowCheckFailed;
    case importa::MigrationEnd::Stopped:
      return checkExitCode;
    case importa::MigrationEnd::ExportMissing:
      return kExtractionFailed;
    case importa::MigrationEnd::TargetInUse:
    case importa::MigrationEnd::ImportStopped:
      ReportStoppedRun(migration.importRun(), extras);
      PrintRestoreCopy(stdout, migration);
      return kImportAborted;
    default:
      return kImportAborted;
  }
}

const CommandRegistration registration("run", Command{kUsageLine, RunMigration});

}  // namespace
}  // namespace cli
