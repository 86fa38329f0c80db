// migra_dunvex run LEGACY_DIR KALTRO_DIR [--department-from-location]
// Both phases of the migration in one process, decided as the importer's "Procedi"
// decides: "Aziende.fdb" in KALTRO_DIR makes it a multi-company run (the extractor then
// writes one file per "AZ_" company and an index, and the importer provisions the
// companies from the template "Kaltro.fbk": the one in KALTRO_DIR when present, else
// the one beside this program). Ends with the migration report on stdout.
#include <cstdio>
#include <filesystem>
#include <iostream>

#include <wx/filefn.h>
#include <wx/init.h>

#include "cli/command_registry.h"
#include "cli/migration_report.h"
#include "cli/run_terminal.h"
#include "estrai_archivi/extraction_error.h"
#include "estrai_archivi/extraction_run.h"
#include "exportfile/structure_error.h"
#include "platform/host_programs.h"
#include "platform/private_temp.h"
#include "z-altro/importa_dunvexc/connection_settings.h"
#include "z-altro/importa_dunvexc/error_description.h"
#include "z-altro/importa_dunvexc/import_run.h"
#include "z-altro/importa_dunvexc/installation.h"

namespace cli {
namespace {

const char kUsageLine[] = "run CARTELLA_DUNVEX CARTELLA_KALTRO [--department-from-location]";

bool FileExists(const std::string& path) { return wxFileExists(wxString::FromUTF8(path)); }

// The run's private temporary folder, removed when the run leaves it empty: a failed
// extraction deletes its output, and the folder would stay behind with nothing in it.
// A folder that holds the export file (kept for support after an import) stays.
class TemporaryFolderCleanup {
 public:
  explicit TemporaryFolderCleanup(const std::string& fileInFolder)
      : folder_(std::filesystem::u8path(fileInFolder).parent_path()) {}
  ~TemporaryFolderCleanup() {
    std::error_code error;
    if (std::filesystem::is_empty(folder_, error) && !error) std::filesystem::remove(folder_, error);
  }
  TemporaryFolderCleanup(const TemporaryFolderCleanup&) = delete;
  TemporaryFolderCleanup& operator=(const TemporaryFolderCleanup&) = delete;

 private:
  std::filesystem::path folder_;
};

// After a stop: the open transaction rolled back, then the report of what stayed.
void ReportStoppedRun(importa::ImportRun& run, ReportExtras extras) {
  try {
    run.rollbackOpenTransaction();
  } catch (const std::exception&) {
    // A connection the error already broke: the engine drops what it held open.
  }
  extras.stoppedRunTransactions = run.transactions();
  PrintMigrationReport(stdout, run.sectionSummaries(), extras);
}

struct RunArguments {
  std::string legacyDir;
  std::string kaltroDir;
  bool departmentFromLocation = false;
};

bool ParseArguments(const std::vector<std::string>& args, RunArguments& parsed) {
  std::vector<std::string> positional;
  for (const std::string& arg : args) {
    if (arg == "--department-from-location") {
      parsed.departmentFromLocation = true;
    } else if (arg.rfind("--", 0) == 0) {
      std::cerr << "Opzione sconosciuta: " << arg << "\n";
      return false;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) return false;
  parsed.legacyDir = positional[0];
  parsed.kaltroDir = platform::withTrailingSeparator(positional[1]);
  return true;
}

// Phase one. Returns the exit code to end with, or kSuccess when the export file (or
// index) is complete at exportPath.
int Extract(const RunArguments& arguments, bool multiCompany, const std::string& exportPath, RunTerminal& ui,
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
      return kExtractionFailed;
    }
  } catch (const estrai::TemporaryFileError&) {
    ui.say("Impossibile creare il file temporaneo");
    std::remove(exportPath.c_str());
    return kExtractionFailed;
  } catch (...) {
    ui.say(estrai::unexpectedErrorMessage(estrai::describeError(std::current_exception())));
    std::remove(exportPath.c_str());
    return kExtractionFailed;
  }
  ui.endBar();
  // The importer's test: an export that left no file is no export.
  if (!FileExists(exportPath)) {
    ui.say("Impossibile trovare il risultato della prima parte: non sono stati trovati i dati estratti da Dunvex "
           "contabilita'");
    return kExtractionFailed;
  }
  return kSuccess;
}

int RunMigration(const std::vector<std::string>& args) {
  // The configuration store and the file utilities of the toolkit want it initialised.
  wxInitializer toolkit;
  RunArguments arguments;
  if (!ParseArguments(args, arguments)) {
    std::cerr << "Uso: migra_dunvex " << kUsageLine << "\n";
    return kUsage;
  }

  const bool multiCompany = importa::IsMultiCompanyInstallation(arguments.kaltroDir);
  if (!multiCompany && !FileExists(arguments.kaltroDir + "Kaltro.fdb")) {
    std::cerr << "Archivi non trovati nella cartella specificata\n";
    return kImportAborted;
  }
  std::string templateBackup = arguments.kaltroDir + "Kaltro.fbk";
  if (!FileExists(templateBackup)) templateBackup = platform::runningExecutableFolder() + "Kaltro.fbk";

  RunTerminal ui(arguments.departmentFromLocation);
  std::string exportPath;
  try {
    exportPath = platform::reserveTempFileName("MV");
  } catch (const std::exception& error) {
    ui.say(error.what());
    return kExtractionFailed;
  }
  const TemporaryFolderCleanup cleanup(exportPath);

  long replacedCharacters = 0;
  if (const int code = Extract(arguments, multiCompany, exportPath, ui, replacedCharacters); code != kSuccess)
    return code;

  ui.phase("Importazione");
  importa::ImportRun run(ui, importa::ConnectionSettingsFromKaltroStore());
  ReportExtras extras;
  extras.replacedCharacters = replacedCharacters;
  try {
    if (multiCompany) run.importMultiCompany(exportPath, arguments.kaltroDir, templateBackup);
    else run.importSingleCompany(exportPath, arguments.kaltroDir + "Kaltro.fdb");
  } catch (const exportfile::StructureError& error) {
    ui.say(error.what());
    ReportStoppedRun(run, extras);
    return kImportAborted;
  } catch (...) {
    ui.say(importa::DescribeException(std::current_exception()));
    ReportStoppedRun(run, extras);
    return kImportAborted;
  }
  ui.endBar();

  const bool rowsMatch = PrintMigrationReport(stdout, run.sectionSummaries(), extras).empty();
  std::printf("File di esportazione: %s\n", exportPath.c_str());
  std::fflush(stdout);
  ui.say("L'importazione dati e' terminata con successo");
  return rowsMatch ? kSuccess : kRowCheckFailed;
}

const CommandRegistration registration("run", Command{kUsageLine, RunMigration});

}  // namespace
}  // namespace cli
