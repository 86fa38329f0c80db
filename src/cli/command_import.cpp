// migra_dunvex import KALTRO_DIR EXPORT_FILE [--template KALTRO_FBK]
// The importer's run without windows: the single-company run into KALTRO_DIR/Kaltro.fdb,
// or the multi-company run when EXPORT_FILE is a multi-company index file. Messages go
// to stderr, the per-section summary and the totals to stdout.
#include <cstdio>
#include <fstream>
#include <iostream>

#include <wx/init.h>

#include "cli/command_arguments.h"
#include "cli/command_registry.h"
#include "cli/migration_report.h"
#include "cli/run_record.h"
#include "cli/terminal_ui.h"
#include "exportfile/multi_company_index.h"
#include "platform/program_paths.h"
#include "platform/input_file.h"
#include "platform/kaltro_installation.h"
#include "importer/core/error_description.h"
#include "importer/core/import_run.h"
#include "importer/core/migration.h"

namespace cli {
namespace {

int RunImport(const std::vector<std::string>& args) {
  // The configuration store and the file utilities of the toolkit want it initialised.
  wxInitializer toolkit;
  std::string kaltroDir, exportFile, templateBackup;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--template" && i + 1 < args.size()) {
      templateBackup = args[++i];
    } else if (args[i].rfind("--", 0) == 0) {
      std::cerr << "Opzione sconosciuta: " << args[i] << "\n";
      return kUsage;
    } else if (kaltroDir.empty()) {
      kaltroDir = args[i];
    } else if (exportFile.empty()) {
      exportFile = args[i];
    } else {
      std::cerr << "Troppi argomenti\n";
      return kUsage;
    }
  }
  if (kaltroDir.empty() || exportFile.empty()) {
    std::cerr << "Uso: migra_dunvex import KALTRO_DIR EXPORT_FILE [--template KALTRO_FBK]\n";
    return kUsage;
  }
  kaltroDir = platform::withTrailingSeparator(kaltroDir);
  if (templateBackup.empty()) templateBackup = platform::KaltroInstallation::shippedTemplateBackup();

  TerminalUi ui;
  if (const std::string problem = KaltroSettingsProblem(); !problem.empty()) {
    ui.say(problem);
    return kImportAborted;
  }
  // A FIFO or a device would be waited on, or read without end: refused before any
  // database is held or touched.
  if (const std::string why = platform::fileRefusal(exportFile); !why.empty()) {
    ui.say("Impossibile aprire il file " + exportFile + ": " + why);
    return kImportAborted;
  }
  importer::Migration migration(ui, templateBackup);
  // The record of the import: the file it read and what each section moved; there is
  // no archive here to reconcile with.
  migration_check::RunRecord record("", kaltroDir, "",
                                    {{"File di esportazione importato", exportFile},
                                     {"Controllo preliminare", "non previsto (importazione di un file)"}});
  record.reconciliationNotRun("migra_dunvex import legge solo il file di esportazione, non l'archivio Dunvex");
  bool rowsMatch = true;
  migration.before(importer::MigrationStep::Import, [&] {
    record.importStarted();
    return true;
  });
  migration.before(importer::MigrationStep::Finish, [&] {
    ui.endBar();
    rowsMatch = PrintMigrationReport(stdout, migration.importRun()->sectionSummaries()).empty();
    PrintRestoreCopy(stdout, migration);
    return true;
  });
  // Every way out after the import began goes through here, so that the record holds the
  // run's real end.
  const auto finish = [&](int exitCode) {
    if (migration.importRun() != nullptr) record.sectionsMoved(migration.importRun()->sectionSummaries());
    std::string ending = ui.transcript();
    if (exitCode == kSuccess) ending += "Importazione conclusa con successo.\n";
    FinishRunRecord(record, exitCode, ending);
    return exitCode;
  };
  importer::MigrationEnd end;
  try {
    end = migration.importExisting(kaltroDir, exportFile, exportfile::isMultiCompanyIndexFile(exportFile));
  } catch (...) {
    ui.say(importer::DescribeException(std::current_exception()));
    ReportStoppedRun(migration.importRun());
    PrintRestoreCopy(stdout, migration);
    return finish(kImportAborted);
  }
  if (end == importer::MigrationEnd::Completed) return finish(rowsMatch ? kSuccess : kRowCheckFailed);
  ReportStoppedRun(migration.importRun());
  PrintRestoreCopy(stdout, migration);
  return finish(kImportAborted);
}

const CommandRegistration registration(
    "import", Command{"import KALTRO_DIR EXPORT_FILE [--template KALTRO_FBK]", RunImport});

}  // namespace
}  // namespace cli
