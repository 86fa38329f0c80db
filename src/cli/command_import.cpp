// migra_dunvex import KALTRO_DIR EXPORT_FILE [--template KALTRO_FBK]
// The importer's run without windows: the single-company run into KALTRO_DIR/Kaltro.fdb,
// or the multi-company run when EXPORT_FILE is a multi-company index file. Messages go
// to stderr, the per-section summary and the totals to stdout.
#include <cstdio>
#include <fstream>
#include <iostream>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <wx/init.h>

#include "cli/command_registry.h"
#include "cli/migration_report.h"
#include "exportfile/export_format.h"
#include "exportfile/structure_error.h"
#include "platform/host_programs.h"
#include "z-altro/importa_dunvexc/connection_settings.h"
#include "z-altro/importa_dunvexc/error_description.h"
#include "z-altro/importa_dunvexc/import_run.h"

namespace cli {
namespace {

// The terminal's side of the user-interface port: boxes become lines on stderr, the
// progress a bar on stderr when that is a terminal.
class TerminalUiPort : public platform::UiPort {
 public:
  TerminalUiPort() {
#ifndef _WIN32
    bar_ = isatty(2) != 0;
#endif
  }
  void errorBox(const std::string& message) override { endBar(); std::cerr << message << "\n"; }
  void infoBox(const std::string& message) override { endBar(); std::cerr << message << "\n"; }
  bool askYesNo(const std::string& message) override {
    std::cerr << message << " (risposta: no)\n";
    return false;
  }
  void progressRange(long range) override { range_ = range; }
  void progressValue(long value) override {
    if (!bar_ || range_ <= 0) return;
    const int width = 40;
    const int filled = static_cast<int>(width * value / range_);
    std::cerr << "\r[" << std::string(filled, '#') << std::string(width - filled, ' ') << "] " << value << "/"
              << range_ << std::flush;
    drawn_ = true;
  }
  void statusText(const std::string&) override {}
  void busy(bool) override {}
  void precheckReport(const std::string& report) override { errorBox(report); }
  void endBar() {
    if (drawn_) std::cerr << "\n";
    drawn_ = false;
  }

 private:
  bool bar_ = false;
  bool drawn_ = false;
  long range_ = 0;
};

bool IsMultiCompanyIndex(const std::string& path) {
  // Only as many bytes as the tag and its line end: a file that never ends a line (a
  // device, a damaged file) must not be read whole here.
  std::ifstream in(path, std::ios::binary);
  const std::string tag = exportfile::kMultiCompanyTag;
  std::string first(tag.size() + 1, '\0');
  in.read(&first[0], static_cast<std::streamsize>(first.size()));
  first.resize(static_cast<std::size_t>(in.gcount()));
  if (first.size() == tag.size() + 1 && (first.back() == '\r' || first.back() == '\n')) first.pop_back();
  return first == tag;
}

// After a stop: the open transaction rolled back, then the report of what stayed.
void ReportStoppedRun(importa::ImportRun& run) {
  try {
    run.rollbackOpenTransaction();
  } catch (const std::exception&) {
    // A connection the error already broke: the engine drops what it held open.
  }
  ReportExtras extras;
  extras.stoppedRunTransactions = run.transactions();
  PrintMigrationReport(stdout, run.sectionSummaries(), extras);
}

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
  if (templateBackup.empty()) templateBackup = platform::runningExecutableFolder() + "Kaltro.fbk";

  TerminalUiPort ui;
  importa::ImportRun run(ui, importa::ConnectionSettingsFromKaltroStore());
  try {
    if (IsMultiCompanyIndex(exportFile)) {
      run.importMultiCompany(exportFile, kaltroDir, templateBackup);
    } else {
      run.importSingleCompany(exportFile, kaltroDir + "Kaltro.fdb");
    }
  } catch (const exportfile::StructureError& error) {
    ui.endBar();
    std::cerr << error.what() << "\n";
    ReportStoppedRun(run);
    return kImportAborted;
  } catch (...) {
    ui.endBar();
    std::cerr << importa::DescribeException(std::current_exception()) << "\n";
    ReportStoppedRun(run);
    return kImportAborted;
  }
  ui.endBar();
  const bool rowsMatch = PrintMigrationReport(stdout, run.sectionSummaries()).empty();
  std::cerr << "L'importazione dati e' terminata con successo\n";
  return rowsMatch ? kSuccess : kRowCheckFailed;
}

const CommandRegistration registration(
    "import", Command{"import KALTRO_DIR EXPORT_FILE [--template KALTRO_FBK]", RunImport});

}  // namespace
}  // namespace cli
