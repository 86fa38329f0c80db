// The pre-flight check of a migration ("migra_dunvex check"): reads the legacy
// installation with the extractor's own cores and queries, exports it where only this
// process sees it, reads that export as the importer would and, with a Kaltro folder,
// imports it into a private copy of the target. It lists every problem that would stop
// the run and every value the run would change, and predicts how the run would end.
// Nothing is written where the user can see: the Kaltro folder is byte-identical after
// the check.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "extractor/core/record_census.h"
#include "migration_check/check/predicted_end.h"
#include "platform/ui_port.h"

namespace migration_check {

struct CheckRequest {
  std::string legacyFolder;
  std::string kaltroFolder;  // "": no target, so no trial import and no target checks
  bool departmentFromLocation = false;
  // As the run decides it ("Aziende.fdb" in the Kaltro folder); true without a Kaltro folder.
  bool multiCompanyRequest = true;
  bool trialImport = true;     // the trial import into a scratch copy (only with kaltroFolder)
  std::string templateBackup;  // "Kaltro.fbk" for a multi-company trial
  // The record census of each archive (every record exported or left out, with its
  // reason) after its findings; the run leaves it to its own report.
  bool recordCensus = true;
  // "": the check's exports are private and removed when it ends. A folder: they are
  // written there and, when the check predicts that the run completes, kept and handed
  // over in CheckResult::exports, so that the run imports the very files the check read
  // instead of exporting the archives once more.
  std::string exportFolder;
  // With an exportFolder: whether the handed-over exports carry their archive's census.
  // false: the caller counts the archives itself, later (the run, during its import).
  bool handOverCensus = true;
};

// One company's export, kept for the run (CheckRequest::exportFolder).
struct CheckedExport {
  std::string code;  // the "AZ_" company's code; "" for a single-company installation
  std::string archivePath;
  std::string exportPath;
  std::optional<extractor::RecordCensus> census;  // unset when not handed over (CheckRequest::handOverCensus)
  std::string ruleChanges;       // the import rules' changes the export met (CompanyFindings::changesText())
  long replacedCharacters = 0;   // characters written as "?"
};

struct CheckResult {
  PredictedEnd end = PredictedEnd::Completes;
  std::string report;  // the Italian report as printed, lines ending in "\n"
  // With an exportFolder and the end Completes: every company's export, in the
  // installation's order; empty otherwise.
  std::vector<CheckedExport> exports;
  bool multiCompany = false;  // the installation was read as a multi-company one
};

// Every company of the installation, each in a block headed "Azienda: CODE" when there
// are several. ui: the progress of the private export and of the trial import, and the
// department question. Errors of the archives and of the trial are part of the report;
// only a scratch folder that cannot be made throws (std::runtime_error).
CheckResult runPreflightCheck(const CheckRequest& request, platform::UiPort& ui);

// Puts the exports a check kept (result.exports, not empty) where the run's import reads
// them: a single company's file moved to exportPath, or at exportPath the index naming
// the company files, which stay where the check wrote them. Throws when it cannot (the
// run then exports the archives itself).
void handOverExports(const CheckResult& result, const std::string& exportPath);

}  // namespace migration_check
