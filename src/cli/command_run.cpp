// migra_dunvex run LEGACY_DIR KALTRO_DIR [--department-from-location] [--no-check]
// Both phases of the migration in one process, through the flow of the importer's "Procedi"
// (importer::Migration): "Aziende.fdb" in KALTRO_DIR makes it a multi-company run (the extractor then
// writes one file per "AZ_" company and an index, and the importer provisions the
// companies from the template "Kaltro.fbk": the one in KALTRO_DIR when present, else
// the one beside this program).
//
// Two steps of its own around the flow: before anything is written, the pre-flight
// check's scan of the legacy archives (skipped with --no-check); when it predicts a stop,
// the run ends there with the check's list and the exit code the migration would have
// ended with, so that the user repairs every problem at once instead of meeting one per
// attempt after a half-written import; when it lets the run go on, the files it exported
// and weighed are the ones imported (the archives are exported once). After the import,
// the migration report and the reconciliation of the archives with the Kaltro databases
// (exit 5 on a difference).
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include <wx/filefn.h>
#include <wx/init.h>

#include "cli/command_arguments.h"
#include "cli/command_registry.h"
#include "cli/migration_report.h"
#include "cli/run_record.h"
#include "cli/terminal_ui.h"
#include "extractor/core/extraction_error.h"
#include "extractor/core/extraction_run.h"
#include "extractor/core/record_census.h"
#include "exportfile/section_catalogue.h"
#include "legacy_archive/archive.h"
#include "migration_check/check/preflight_check.h"
#include "migration_check/verify/reconciliation.h"
#include "migration_check/check/rule_changes.h"
#include "platform/freed_memory.h"
#include "platform/program_paths.h"
#include "platform/scratch_folder.h"
#include "platform/kaltro_installation.h"
#include "importer/core/connection_settings.h"
#include "importer/core/error_description.h"
#include "importer/core/import_run.h"
#include "importer/core/migration.h"

namespace cli {
namespace {

const char kUsageLine[] =
    "run CARTELLA_DUNVEX CARTELLA_KALTRO [--department-from-location] [--no-check] [--verbale FILE]";

struct RunArguments {
  std::string legacyDir;
  std::string kaltroDir;
  bool departmentFromLocation = false;
  bool preflightCheck = true;
  std::string recordPath;  // --verbale FILE; "" for the dated name in the Kaltro folder
};

bool ParseRunArguments(std::vector<std::string> args, RunArguments& parsed) {
  for (auto at = args.begin(); at != args.end(); ++at) {
    if (*at != "--verbale") continue;
    if (at + 1 == args.end() || !parsed.recordPath.empty()) return false;
    parsed.recordPath = *(at + 1);
    if (parsed.recordPath.empty()) return false;
    args.erase(at, at + 2);
    break;
  }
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
             long& replacedCharacters, std::vector<ArchiveAccount>& archives) {
  extractor::ExtractionRequest request;
  request.folder = arguments.legacyDir;
  request.outputPath = exportPath;
  request.multiCompanyRequest = multiCompany;
  request.options.retailSalesModule = arguments.departmentFromLocation;
  request.options.fileWritten = [&replacedCharacters](const std::string&, long replaced) {
    replacedCharacters += replaced;
  };
  // The company files of a multi-company export beside the index, in the run's folder.
  request.options.companyFilesFolder =
      platform::withTrailingSeparator(std::filesystem::u8path(exportPath).parent_path().u8string());
  // The changes of one archive are told while its sections are written, its census right
  // after them; a single-company run counts its archive beside the import instead.
  auto changes = std::make_shared<migration_check::CompanyFindings>();
  request.options.valueChanged = [changes](const extractor::WrittenChange& change) {
    migration_check::countRuleChange(*changes, change);
  };
  request.options.sectionsWritten = [changes, &archives, multiCompany](legacy_archive::Archive& archive,
                                                         const std::string& archivePath) {
    archives.push_back(ArchiveAccount{archivePath,
                                      multiCompany ? extractor::takeRecordCensus(archive) : extractor::RecordCensus(),
                                      changes->changesText(), multiCompany});
    *changes = migration_check::CompanyFindings();
  };
  ui.phase("Estrazione");
  try {
    const extractor::ExtractionOutcome outcome = extractor::runExtraction(request, ui);
    if (outcome != extractor::ExtractionOutcome::Exported) {
      if (outcome != extractor::ExtractionOutcome::PrecheckFailed) ui.say(extractor::outcomeMessage(outcome));
      std::remove(exportPath.c_str());
      return false;
    }
  } catch (const extractor::ExtractionRefused& refused) {
    ui.say(refused.what());
    std::remove(exportPath.c_str());
    return false;
  } catch (const extractor::TemporaryFileError&) {
    ui.say("Impossibile creare il file temporaneo");
    std::remove(exportPath.c_str());
    return false;
  } catch (...) {
    ui.say(extractor::unexpectedErrorMessage(std::current_exception()));
    std::remove(exportPath.c_str());
    return false;
  }
  ui.endBar();
  return true;
}

// The check's scan of the legacy archives, with Kaltro's rules read from a private copy
// of the target (or of its template): the Kaltro side is about to be written for real,
// so no trial import. Its exports go into exportFolder and, when it lets the run go on,
// are the files the run imports (HandOver).
migration_check::CheckResult PreflightCheck(const RunArguments& arguments, bool multiCompany,
                                            const std::string& exportFolder, TerminalUi& ui) {
  migration_check::CheckRequest request;
  request.legacyFolder = arguments.legacyDir;
  request.kaltroFolder = arguments.kaltroDir;
  request.templateBackup = platform::KaltroInstallation(arguments.kaltroDir).templateBackup();
  request.departmentFromLocation = arguments.departmentFromLocation;
  request.multiCompanyRequest = multiCompany;
  request.trialImport = false;
  request.recordCensus = false;  // the report's census comes from the run's own export
  request.exportFolder = exportFolder;
  // One archive is counted beside the import, by the reconciliation's reading of it.
  request.handOverCensus = multiCompany;
  ui.phase("Controllo");
  migration_check::CheckResult result = migration_check::runPreflightCheck(request, ui);
  ui.endBar();
  return result;
}

// Phase one from the check's exports: the files the check read and weighed become the
// run's, with the census and changes the check took while writing them. False when they
// cannot be put in place; the run then exports the archives itself.
bool HandOver(const migration_check::CheckResult& check, const std::string& exportPath, long& replacedCharacters, std::vector<ArchiveAccount>& archives) {
  if (check.exports.empty()) return false;
  try {
    migration_check::handOverExports(check, exportPath);
  } catch (...) {
    return false;
  }
  for (const migration_check::CheckedExport& kept : check.exports) {
    replacedCharacters += kept.replacedCharacters;
    archives.push_back(ArchiveAccount{kept.archivePath, kept.census.value_or(extractor::RecordCensus()),
                                      kept.ruleChanges, kept.census.has_value()});
  }
  return true;
}

// The census of one archive, counted here; a census whose every section says why it could
// not be counted when the archive cannot be read.
extractor::RecordCensus CountArchive(const std::string& archivePath) {
  try {
    auto archive = legacy_archive::Archive::open(archivePath);
    extractor::RecordCensus census = extractor::takeRecordCensus(*archive);
    archive->close();
    return census;
  } catch (...) {
    const std::string why = extractor::describeError(std::current_exception()).description;
    extractor::RecordCensus census;
    for (const exportfile::catalogue::SectionSpec& section : exportfile::catalogue::sections()) {
      extractor::SectionCensus uncounted;
      uncounted.section = &section;
      uncounted.error = why;
      census.sections.push_back(std::move(uncounted));
    }
    return census;
  }
}

// The census of every archive whose count was left for later (ArchiveAccount::censusTaken):
// from the reconciliation's reading when it took it (ahead, waited for), else counted here.
void CompleteCensus(std::vector<ArchiveAccount>& archives, migration_check::ArchiveReadAhead* ahead) {
  for (ArchiveAccount& account : archives) {
    if (account.censusTaken) continue;
    std::optional<extractor::RecordCensus> census;
    if (ahead != nullptr) census = ahead->takeCensus(account.archivePath);
    account.census = census ? std::move(*census) : CountArchive(account.archivePath);
    account.censusTaken = true;
  }
}

bool CensusPending(const std::vector<ArchiveAccount>& archives) {
  for (const ArchiveAccount& account : archives) {
    if (!account.censusTaken) return true;
  }
  return false;
}

// The sections whose census does not add up ("Azienda: section, ..."), "" when all do.
std::string UnexplainedCensus(const std::vector<ArchiveAccount>& archives) {
  std::string sections;
  for (const ArchiveAccount& archive : archives) {
    for (const extractor::SectionCensus& section : archive.census.sections) {
      if (section.unexplained() == 0) continue;
      if (!sections.empty()) sections += ", ";
      sections += section.section->name + " (" + archive.archivePath + ")";
    }
  }
  return sections;
}

migration_check::VerifyRequest ReconciliationRequest(const RunArguments& arguments,
                                                     const importer::Migration& migration) {
  migration_check::VerifyRequest request;
  request.legacyFolder = arguments.legacyDir;
  request.kaltroFolder = migration.kaltroFolder();
  request.departmentFromLocation = arguments.departmentFromLocation;
  request.multiCompanyRequest = migration.multiCompany();
  request.recordCensus = false;  // the migration report above holds it, from the run's own export
  request.readTargetInPlace = importer::ConnectionSettingsFromKaltroStore().server.empty();
  return request;
}

// The reconciliation after a committed import; true when everything agrees. ahead: its
// archive side, read while the import ran.
bool Reconcile(const RunArguments& arguments, const importer::Migration& migration, TerminalUi& ui,
               migration_check::RunRecord& record, migration_check::ArchiveReadAhead* ahead) {
  const migration_check::VerifyRequest request = ReconciliationRequest(arguments, migration);
  ui.phase("Verifica");
  const migration_check::VerifyResult result = migration_check::runReconciliation(request, ui, ahead);
  ui.endBar();
  std::fputs(result.report.c_str(), stdout);
  std::fflush(stdout);
  record.reconciled(result.report);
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
  if (const std::string problem = KaltroSettingsProblem(); !problem.empty()) {
    ui.say(problem);
    return kImportAborted;
  }
  // Every file of the run (the export file, the company files and their index) lies in
  // this folder, removed when the run ends; only after a failed import is it kept, for
  // support, and the output says where.
  std::unique_ptr<platform::ScratchFolder> runFolder;
  try {
    runFolder = std::make_unique<platform::ScratchFolder>("importa-");
  } catch (const std::exception& error) {
    ui.say(error.what());
    return kExtractionFailed;
  }
  migration_check::RunRecord record(
      arguments.legacyDir, arguments.kaltroDir, arguments.recordPath,
      {migration_check::RunRecord::departmentOption(arguments.departmentFromLocation),
       {"Controllo preliminare", arguments.preflightCheck ? "eseguito" : "saltato (--no-check)"}});
  importer::Migration migration(ui, platform::KaltroInstallation(arguments.kaltroDir).templateBackup());
  // The second processor's work during the import: the reconciliation's reading of the
  // archives and the record's fingerprints of them. Ends before the record is written.
  std::unique_ptr<migration_check::ArchiveReadAhead> archiveAhead;
  const auto keepForSupport = [&] {
    runFolder->keep();
    std::printf("File di esportazione conservato per l'assistenza: %s\n", migration.exportPath().c_str());
    std::fflush(stdout);
  };
  migration.useTemporaryFolder(runFolder->path());
  // The reconciliation reads the databases the import wrote: no other run may write
  // into them in between.
  migration.keepTargetHeld();
  // The tables of each committed transaction are read beside the rest of the import.
  migration.tellCommits([&archiveAhead](const std::string& databaseFile, const std::vector<std::string>& sections) {
    if (archiveAhead) archiveAhead->committed(databaseFile, sections);
  });
  ReportExtras extras;
  long replacedCharacters = 0;
  bool importStarted = false;
  bool rowsMatch = true;
  bool reconciled = true;
  int checkExitCode = kSuccess;
  migration_check::CheckResult check;
  migration.before(importer::MigrationStep::ReserveExportName, [&] {
    record.archivesFound(migration.multiCompany());
    if (!arguments.preflightCheck) return true;
    check = PreflightCheck(arguments, migration.multiCompany(), runFolder->path(), ui);
    std::fputs(check.report.c_str(), stdout);
    std::fflush(stdout);
    checkExitCode = PredictedExitCode(check.end);
    record.checked(check.report, check.end != migration_check::PredictedEnd::Completes);
    return check.end == migration_check::PredictedEnd::Completes;
  });
  migration.before(importer::MigrationStep::Import, [&] {
    ui.phase("Importazione");
    importStarted = true;
    record.importStarted();
    if (const migration_check::LegacyArchives* archives = record.archives()) {
      // The export's memory, freed, goes back to the system: the second thread would not
      // reuse it, which would add the export's peak to the run's.
      platform::returnFreedMemory();
      archiveAhead = std::make_unique<migration_check::ArchiveReadAhead>(
          ReconciliationRequest(arguments, migration), *archives, [&record] { record.fingerprintArchives(); },
          CensusPending(extras.archives));
    }
    return true;
  });
  migration.before(importer::MigrationStep::Finish, [&] {
    ui.endBar();
    CompleteCensus(extras.archives, archiveAhead.get());
    rowsMatch = PrintMigrationReport(stdout, migration.importRun()->sectionSummaries(), extras).empty();
    record.sectionsMoved(migration.importRun()->sectionSummaries());
    PrintRestoreCopy(stdout, migration);
    std::fflush(stdout);
    reconciled = Reconcile(arguments, migration, ui, record, archiveAhead.get());
    // The reconciliation reads the archive through the export's own queries: records
    // they lose for a reason no census rule names are missing on both of its sides, and
    // only the census above counts them.
    if (const std::string lost = UnexplainedCensus(extras.archives); !lost.empty()) {
      std::printf("Il censimento conta record lasciati fuori per un motivo non riconosciuto: %s\n", lost.c_str());
      std::fflush(stdout);
      reconciled = false;
    }
    return true;
  });

  // A stopped import's report: the reading beside it is not needed any more, so the
  // census it would have taken is counted here.
  const auto reportStoppedRun = [&] {
    archiveAhead.reset();
    CompleteCensus(extras.archives, nullptr);
    ReportStoppedRun(migration.importRun(), extras);
  };
  // Every way out goes through here, so that the record holds the run's real end.
  const auto finish = [&](int exitCode) {
    archiveAhead.reset();
    if (migration.importRun() != nullptr && exitCode != kSuccess && exitCode != kRowCheckFailed)
      record.sectionsMoved(migration.importRun()->sectionSummaries());
    std::string ending = ui.transcript();
    if (exitCode == kSuccess) ending += "Migrazione conclusa con successo: l'archivio e Kaltro concordano.\n";
    FinishRunRecord(record, exitCode, ending);
    return exitCode;
  };
  importer::MigrationEnd end;
  try {
    end = migration.run(arguments.kaltroDir, [&](const std::string& exportPath, bool multiCompany) {
      const bool exported = HandOver(check, exportPath, replacedCharacters, extras.archives) ||
                            Extract(arguments, multiCompany, exportPath, ui, replacedCharacters, extras.archives);
      extras.replacedCharacters = replacedCharacters;
      return exported;
    });
  } catch (...) {
    ui.say(importer::DescribeException(std::current_exception()));
    if (!importStarted) return finish(kExtractionFailed);
    reportStoppedRun();
    PrintRestoreCopy(stdout, migration);
    keepForSupport();
    return finish(kImportAborted);
  }
  switch (end) {
    case importer::MigrationEnd::Completed:
      return finish(rowsMatch && reconciled ? kSuccess : kRowCheckFailed);
    case importer::MigrationEnd::Stopped:
      return finish(checkExitCode);
    case importer::MigrationEnd::ExportMissing:
      return finish(kExtractionFailed);
    case importer::MigrationEnd::TargetInUse:
      reportStoppedRun();
      return finish(kImportAborted);
    case importer::MigrationEnd::ImportStopped:
      reportStoppedRun();
      PrintRestoreCopy(stdout, migration);
      keepForSupport();
      return finish(kImportAborted);
    default:
      return finish(kImportAborted);
  }
}

const CommandRegistration registration("run", Command{kUsageLine, RunMigration});

}  // namespace
}  // namespace cli
