// migra_dunvex export LEGACY_DIR OUTPUT_FILE [--multi-company] [--department-from-location]
// The extractor without its window: same checks, same files. Whatever stops the export
// goes to stderr and gives exit code 4; OUTPUT_FILE is then left as it was found (the
// export appears there only when complete).
#include <iostream>

#include "cli/command_arguments.h"
#include "cli/command_registry.h"
#include "cli/terminal_ui.h"
#include "extractor/core/extraction_error.h"
#include "extractor/core/extraction_run.h"

namespace {

int runExport(const std::vector<std::string>& args) {
  cli::ParsedArguments given;
  if (!cli::ParseArguments(args, {"--multi-company", "--department-from-location"}, given)) return cli::kUsage;
  const std::vector<std::string>& positional = given.positional;
  const bool multiCompany = given.has("--multi-company");
  const bool departmentFromLocation = given.has("--department-from-location");
  if (positional.size() != 2) {
    std::cerr << "Uso: migra_dunvex export CARTELLA_DUNVEX FILE_ESPORTAZIONE [--multi-company] "
                 "[--department-from-location]\n";
    return cli::kUsage;
  }

  extractor::ExtractionRequest request;
  request.folder = positional[0];
  request.outputPath = positional[1];
  request.multiCompanyRequest = multiCompany;
  // Without the option nobody is asked and header line 2 is "F"; with it the question
  // is asked as for a copy with the retail-sales module, and answered yes.
  request.options.retailSalesModule = departmentFromLocation;

  cli::TerminalUi ui(departmentFromLocation);
  try {
    const extractor::ExtractionOutcome outcome = extractor::runExtraction(request, ui);
    if (outcome == extractor::ExtractionOutcome::Exported) return cli::kSuccess;
    if (outcome != extractor::ExtractionOutcome::PrecheckFailed) ui.say(extractor::outcomeMessage(outcome));
  } catch (const extractor::ExtractionRefused& refused) {
    ui.say(refused.what());
  } catch (const extractor::TemporaryFileError&) {
    ui.say("Impossibile creare il file temporaneo");
  } catch (...) {
    ui.say(extractor::unexpectedErrorMessage(std::current_exception()));
  }
  return cli::kExtractionFailed;
}

const cli::CommandRegistration registration(
    "export", {"export CARTELLA_DUNVEX FILE_ESPORTAZIONE [--multi-company] [--department-from-location]", runExport});

}  // namespace
