// migra_dunvex check LEGACY_DIR [KALTRO_DIR] [--department-from-location] [--no-trial]
// The pre-flight check: every problem that would stop "run" and every value it would
// change, listed on stdout, without writing where the user can see. Ends with the code
// "run" would end with (0, 3 or 4). With KALTRO_DIR, the run's target checks and a trial
// import into a private copy; "Aziende.fdb" there makes it multi-company, as for run.
// --no-trial leaves the trial import out: the scan with Kaltro's rules that run makes
// before it writes.
#include <cstdio>
#include <iostream>

#include <wx/filefn.h>
#include <wx/init.h>

#include "cli/command_arguments.h"
#include "cli/command_registry.h"
#include "cli/terminal_ui.h"
#include "migration_check/check/preflight_check.h"
#include "platform/program_paths.h"
#include "platform/kaltro_installation.h"
#include "importer/core/error_description.h"

namespace cli {
namespace {

const char kUsageLine[] = "check CARTELLA_DUNVEX [CARTELLA_KALTRO] [--department-from-location] [--no-trial]";

bool ParseCheckArguments(const std::vector<std::string>& args, migration_check::CheckRequest& request) {
  ParsedArguments given;
  if (!ParseArguments(args, {"--department-from-location", "--no-trial"}, given)) return false;
  if (given.positional.empty() || given.positional.size() > 2) return false;
  request.legacyFolder = given.positional[0];
  if (given.positional.size() == 2) request.kaltroFolder = platform::withTrailingSeparator(given.positional[1]);
  request.departmentFromLocation = given.has("--department-from-location");
  request.trialImport = !given.has("--no-trial");
  return true;
}

int RunCheck(const std::vector<std::string>& args) {
  // The configuration store (the trial import's connection) wants the toolkit.
  wxInitializer toolkit;
  migration_check::CheckRequest request;
  if (!ParseCheckArguments(args, request)) {
    std::cerr << "Uso: migra_dunvex " << kUsageLine << "\n";
    return kUsage;
  }
  if (!request.kaltroFolder.empty()) {
    // As run decides: the register in the Kaltro folder makes it multi-company, and the
    // template is the one there, else the one beside this program.
    const platform::KaltroInstallation installation(request.kaltroFolder);
    request.multiCompanyRequest = installation.isMultiCompany();
    request.templateBackup = installation.templateBackup();
  }

  TerminalUi ui(request.departmentFromLocation);
  // Only the trial import reaches the Kaltro databases, and only with a Kaltro folder.
  if (!request.kaltroFolder.empty()) {
    if (std::string problem = platform::KaltroInstallation(request.kaltroFolder).folderProblem(); !problem.empty()) {
      ui.say(problem);
      return kImportAborted;
    }
    if (const std::string problem = KaltroSettingsProblem(); !problem.empty()) {
      ui.say(problem);
      return kImportAborted;
    }
  }
  ui.phase("Controllo");
  migration_check::CheckResult result;
  try {
    result = migration_check::runPreflightCheck(request, ui);
  } catch (...) {
    // In Italian, a full disk named with its file (never the library's English text).
    ui.endBar();
    ui.say(importer::DescribeException(std::current_exception()));
    return kExtractionFailed;
  }
  ui.endBar();
  std::fputs(result.report.c_str(), stdout);
  if (!request.kaltroFolder.empty() && !request.trialImport)
    std::fputs("Prova di importazione in una copia privata di Kaltro: non eseguita (--no-trial).\n", stdout);
  std::fflush(stdout);
  return PredictedExitCode(result.end);
}

const CommandRegistration registration("check", Command{kUsageLine, RunCheck});

}  // namespace
}  // namespace cli
