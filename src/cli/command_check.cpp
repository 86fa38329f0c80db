// migra_dunvex check LEGACY_DIR [KALTRO_DIR] [--department-from-location]
// The pre-flight check: every problem that would stop "run" and every value it would
// change, listed on stdout, without writing where the user can see. Ends with the code
// "run" would end with (0, 3 or 4). With KALTRO_DIR, the run's target checks and a trial
// import into a private copy; "Aziende.fdb" there makes it multi-company, as for run.
#include <cstdio>
#include <iostream>

#include <wx/filefn.h>
#include <wx/init.h>

#include "cli/command_registry.h"
#include "cli/terminal_ui.h"
#include "migration_check/preflight_check.h"
#include "platform/host_programs.h"
#include "z-altro/importa_dunvexc/installation.h"

namespace cli {
namespace {

const char kUsageLine[] = "check CARTELLA_DUNVEX [CARTELLA_KALTRO] [--department-from-location]";

bool ParseArguments(const std::vector<std::string>& args, migration_check::CheckRequest& request) {
  std::vector<std::string> positional;
  for (const std::string& arg : args) {
    if (arg == "--department-from-location") {
      request.departmentFromLocation = true;
    } else if (arg.rfind("--", 0) == 0) {
      std::cerr << "Opzione sconosciuta: " << arg << "\n";
      return false;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.empty() || positional.size() > 2) return false;
  request.legacyFolder = positional[0];
  if (positional.size() == 2) request.kaltroFolder = platform::withTrailingSeparator(positional[1]);
  return true;
}

int ExitCode(migration_check::PredictedEnd end) {
  switch (end) {
    case migration_check::PredictedEnd::Completes: return kSuccess;
    case migration_check::PredictedEnd::ImportStops: return kImportAborted;
    case migration_check::PredictedEnd::ExtractionRefused: return kExtractionFailed;
  }
  return kImportAborted;
}

int RunCheck(const std::vector<std::string>& args) {
  // The configuration store (the trial import's connection) wants the toolkit.
  wxInitializer toolkit;
  migration_check::CheckRequest request;
  if (!ParseArguments(args, request)) {
    std::cerr << "Uso: migra_dunvex " << kUsageLine << "\n";
    return kUsage;
  }
  if (!request.kaltroFolder.empty()) {
    // As run decides: the register in the Kaltro folder makes it multi-company, and the
    // template is the one there, else the one beside this program.
    request.multiCompanyRequest = importa::IsMultiCompanyInstallation(request.kaltroFolder);
    request.templateBackup = request.kaltroFolder + "Kaltro.fbk";
    if (!wxFileExists(wxString::FromUTF8(request.templateBackup)))
      request.templateBackup = platform::runningExecutableFolder() + "Kaltro.fbk";
  }

  TerminalUi ui(request.departmentFromLocation);
  ui.phase("Controllo");
  migration_check::CheckResult result;
  try {
    result = migration_check::runPreflightCheck(request, ui);
  } catch (const std::exception& error) {
    ui.endBar();
    ui.say(error.what());
    return kExtractionFailed;
  }
  ui.endBar();
  std::fputs(result.report.c_str(), stdout);
  std::fflush(stdout);
  return ExitCode(result.end);
}

const CommandRegistration registration("check", Command{kUsageLine, RunCheck});

}  // namespace
}  // namespace cli
