// migra_dunvex verify LEGACY_DIR KALTRO_DIR [--department-from-location]
// Reconciles a migrated Kaltro folder with its legacy installation (see
// migration_check/verify/reconciliation.h): "Aziende.fdb" in KALTRO_DIR makes it a
// multi-company comparison, as for run. The report goes to stdout; exit 0 when
// everything agrees, 5 on a difference, 4 when the archive is refused, 3 when a target
// database is missing or unreadable. Without the department option the reconciliation
// decides it from the archive, or when the archive leaves it open, from the target.
#include <cstdio>
#include <iostream>

#include <wx/init.h>

#include "cli/command_arguments.h"
#include "cli/command_registry.h"
#include "cli/terminal_ui.h"
#include "migration_check/verify/reconciliation.h"
#include "platform/program_paths.h"
#include "platform/kaltro_installation.h"
#include "importer/core/error_description.h"

namespace cli {
namespace {

const char kUsageLine[] = "verify CARTELLA_DUNVEX CARTELLA_KALTRO [--department-from-location]";

bool ParseVerifyArguments(const std::vector<std::string>& args, migration_check::VerifyRequest& request) {
  ParsedArguments given;
  if (!ParseArguments(args, {"--department-from-location"}, given) || given.positional.size() != 2) return false;
  request.legacyFolder = given.positional[0];
  request.kaltroFolder = platform::withTrailingSeparator(given.positional[1]);
  if (given.has("--department-from-location")) request.departmentFromLocation = true;
  return true;
}

int Verify(const std::vector<std::string>& args) {
  // The configuration store (the connection settings) wants the toolkit initialised.
  wxInitializer toolkit;
  migration_check::VerifyRequest request;
  if (!ParseVerifyArguments(args, request)) {
    std::cerr << "Uso: migra_dunvex " << kUsageLine << "\n";
    return kUsage;
  }
  const platform::KaltroInstallation installation(request.kaltroFolder);
  request.multiCompanyRequest = installation.isMultiCompany();

  TerminalUi ui(request.departmentFromLocation.value_or(false));
  if (const std::string problem = KaltroSettingsProblem(); !problem.empty()) {
    ui.say(problem);
    return kImportAborted;
  }
  if (const std::string problem = installation.folderProblem(); !problem.empty()) {
    ui.say(problem);
    return kImportAborted;
  }
  ui.phase("Verifica");
  migration_check::VerifyResult result;
  try {
    result = migration_check::runReconciliation(request, ui);
  } catch (...) {
    // Its private folder could not be made, for one: in Italian, a full disk named.
    ui.endBar();
    ui.say(importer::DescribeException(std::current_exception()));
    return kExtractionFailed;
  }
  ui.endBar();
  std::fputs(result.report.c_str(), stdout);
  std::fflush(stdout);
  if (result.couldNotRun) return result.targetUnreadable ? kImportAborted : kExtractionFailed;
  return result.agrees ? kSuccess : kRowCheckFailed;
}

const CommandRegistration registration("verify", Command{kUsageLine, Verify});

}  // namespace
}  // namespace cli
