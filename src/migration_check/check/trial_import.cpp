#include "migration_check/check/trial_import.h"

#include <exception>
#include <filesystem>

#include "migration_check/common/private_copy.h"
#include "platform/program_paths.h"
#include "platform/ui_port.h"
#include "platform/kaltro_installation.h"
#include "importer/core/connection_settings.h"
#include "importer/core/error_description.h"
#include "importer/core/import_run.h"
#include "importer/core/migration.h"

namespace migration_check {

namespace {

// Keeps the boxes the import shows (the refusal of a malformed record arrives as one),
// passes the progress on.
class TrialUi : public platform::UiPort {
 public:
  explicit TrialUi(platform::UiPort& outer) : outer_(outer) {}

  void errorBox(const std::string& message) override { errors.push_back(message); }
  void infoBox(const std::string&) override {}
  bool askYesNo(const std::string& question) override { return outer_.askYesNo(question); }
  void progressRange(long range) override { outer_.progressRange(range); }
  void progressValue(long value) override { outer_.progressValue(value); }
  void statusText(const std::string& text) override { outer_.statusText(text); }
  void busy(bool on) override { outer_.busy(on); }
  void precheckReport(const std::string& report) override { errors.push_back(report); }

  std::vector<std::string> errors;

 private:
  platform::UiPort& outer_;
};

}  // namespace

std::string refusalKind(const std::string& error, std::string& detail) {
  // The engine's own message stands after "Engine Message :" up to the layer's origin.
  const std::string marker = "Engine Message :\n";
  std::size_t begin = error.find(marker);
  begin = begin == std::string::npos ? 0 : begin + marker.size();
  std::size_t end = error.find("\n\nORIGIN:", begin);
  if (end == std::string::npos) end = error.size();
  detail.clear();
  for (std::size_t i = begin; i < end; ++i) {
    const char c = error[i];
    if (c == '\r') continue;
    if (c == '\n') {
      if (!detail.empty() && detail.back() != ' ') detail += " / ";
      continue;
    }
    // The engine starts its continuation lines with "-".
    if (c == '-' && (detail.empty() || detail.back() == ' ') && i > begin && error[i - 1] == '\n') continue;
    detail += c;
  }
  while (!detail.empty() && (detail.back() == ' ' || detail.back() == '/')) detail.pop_back();
  const auto has = [&detail](const char* text) { return detail.find(text) != std::string::npos; };
  if (has("FOREIGN KEY")) return "manca la riga principale a cui rimanda (chiave esterna)";
  if (has("PRIMARY or UNIQUE KEY") || has("duplicate value")) return "chiave primaria o univoca già presente";
  if (has("*** null ***")) return "valore obbligatorio mancante (NOT NULL)";
  if (has("string right truncation") || has("string truncation")) return "testo troppo lungo per il campo";
  if (has("numeric value is out of range") || has("numeric overflow") || has("out of range"))
    return "numero fuori dall'intervallo del campo";
  if (has("CHECK constraint") || has("validation error")) return "valore non ammesso dal campo (vincolo CHECK)";
  return "riga rifiutata dal database";
}

TrialOutcome runTrialImport(const TrialImport& trial, platform::UiPort& ui) {
  namespace fs = std::filesystem;
  const std::string source = platform::withTrailingSeparator(trial.kaltroFolder);
  const std::string copy = platform::withTrailingSeparator(trial.scratchFolder) + "kaltro/";
  fs::create_directories(fs::u8path(copy));
  // A multi-company run restores every company from the template and rebuilds the
  // register: the register is all it needs from the user's folder.
  const char* database = trial.multiCompany ? platform::KaltroInstallation::kCompanyRegister
                                            : platform::KaltroInstallation::kSingleDatabase;
  // The bytes only: the user's file may be read-only, the copy must be writable.
  CopyDatabasePrivately(source + database, copy + database);

  TrialUi trialUi(ui);
  importer::Migration migration(trialUi, trial.templateBackup);
  // The copy lies in a folder only this user may enter: a configured Firebird server,
  // running as its own user, could not open it. The embedded engine reads it in this
  // process and applies the same schema: its constraints are what the trial is for.
  importer::ConnectionSettings connection = importer::ConnectionSettingsFromKaltroStore();
  connection.server.clear();
  migration.useConnection(connection);
  TrialOutcome outcome;
  migration.continueAfterRefusedRows(
      [&outcome](const importer::RefusedRow& row) { outcome.refusedRows.push_back(row); });
  // The copy is thrown away afterwards: nobody restores it.
  migration.keepRestoreCopy(false);
  importer::MigrationEnd end = importer::MigrationEnd::Completed;
  try {
    end = migration.importExisting(copy, trial.exportPath, trial.multiCompany);
  } catch (...) {
    outcome.stop = importer::DescribeException(std::current_exception());
    if (importer::ImportRun* run = migration.importRun()) {
      try {
        run->rollbackOpenTransaction();
      } catch (...) {
        // The copy is thrown away with the scratch folder anyway.
      }
    }
    return outcome;
  }
  if (end != importer::MigrationEnd::Completed)
    outcome.stop = trialUi.errors.empty() ? std::string("L'importazione non è terminata") : trialUi.errors.front();
  return outcome;
}

}  // namespace migration_check
