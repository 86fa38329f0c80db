// migra_dunvex export LEGACY_DIR OUTPUT_FILE [--multi-company] [--department-from-location]
// The extractor without its window: same checks, same files. Whatever stops the export
// goes to stderr and gives exit code 4; OUTPUT_FILE is then left as it was found (the
// export appears there only when complete).
#include <unistd.h>

#include <iostream>

#include "cli/command_registry.h"
#include "estrai_archivi/extraction_error.h"
#include "estrai_archivi/extraction_run.h"
#include "platform/ui_port.h"

namespace {

// The terminal as the extractor's user interface. The department question is answered
// by the command line; the progress text is shown only to a person at a terminal.
class TerminalExportUi : public platform::UiPort {
 public:
  explicit TerminalExportUi(bool departmentFromLocation) : departmentFromLocation_(departmentFromLocation) {}
  ~TerminalExportUi() override { endProgressLine(); }

  void errorBox(const std::string& message) override { say(message); }
  void infoBox(const std::string& message) override { say(message); }
  bool askYesNo(const std::string&) override { return departmentFromLocation_; }
  void progressRange(long) override {}
  void progressValue(long) override {}
  void statusText(const std::string& text) override {
    if (!isatty(STDERR_FILENO)) return;
    std::cerr << '\r' << text << std::flush;
    progressShown_ = true;
  }
  void busy(bool) override {}
  void precheckReport(const std::string& report) override { say(report); }

  void say(const std::string& message) {
    endProgressLine();
    std::string text = message;
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    std::cerr << text << '\n';
  }

 private:
  void endProgressLine() {
    if (progressShown_) std::cerr << '\n';
    progressShown_ = false;
  }

  bool departmentFromLocation_;
  bool progressShown_ = false;
};

int runExport(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  bool multiCompany = false, departmentFromLocation = false;
  for (const std::string& arg : args) {
    if (arg == "--multi-company") {
      multiCompany = true;
    } else if (arg == "--department-from-location") {
      departmentFromLocation = true;
    } else if (arg.rfind("--", 0) == 0) {
      std::cerr << "Opzione sconosciuta: " << arg << "\n";
      return cli::kUsage;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) {
    std::cerr << "Uso: migra_dunvex export CARTELLA_DUNVEX FILE_ESPORTAZIONE [--multi-company] "
                 "[--department-from-location]\n";
    return cli::kUsage;
  }

  estrai::ExtractionRequest request;
  request.folder = positional[0];
  request.outputPath = positional[1];
  request.multiCompanyRequest = multiCompany;
  // Without the option nobody is asked and header line 2 is "F"; with it the question
  // is asked as for a copy with the retail-sales module, and answered yes.
  request.options.retailSalesModule = departmentFromLocation;

  TerminalExportUi ui(departmentFromLocation);
  try {
    const estrai::ExtractionOutcome outcome = estrai::runExtraction(request, ui);
    if (outcome == estrai::ExtractionOutcome::Exported) return cli::kSuccess;
    if (outcome != estrai::ExtractionOutcome::PrecheckFailed) ui.say(estrai::outcomeMessage(outcome));
  } catch (const estrai::ExtractionRefused& refused) {
    ui.say(refused.what());
  } catch (const estrai::TemporaryFileError&) {
    ui.say("Impossibile creare il file temporaneo");
  } catch (...) {
    ui.say(estrai::unexpectedErrorMessage(estrai::describeError(std::current_exception())));
  }
  return cli::kExtractionFailed;
}

const cli::CommandRegistration registration(
    "export", {"export CARTELLA_DUNVEX FILE_ESPORTAZIONE [--multi-company] [--department-from-location]", runExport});

}  // namespace
