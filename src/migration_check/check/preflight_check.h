// The pre-flight check of a migration ("migra_dunvex check"): reads the legacy
// installation with the extractor's own cores and queries, exports it where only this
// process sees it, reads that export as the importer would and, with a Kaltro folder,
// imports it into a private copy of the target. It lists every problem that would stop
// the run and every value the run would change, and predicts how the run would end.
// Nothing is written where the user can see: the Kaltro folder is byte-identical after
// the check.
#pragma once

#include <string>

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
};

struct CheckResult {
  PredictedEnd end = PredictedEnd::Completes;
  std::string report;  // the Italian report as printed, lines ending in "\n"
};

// Every company of the installation, each in a block headed "Azienda: CODE" when there
// are several. ui: the progress of the private export and of the trial import, and the
// department question. Errors of the archives and of the trial are part of the report;
// only a scratch folder that cannot be made throws (std::runtime_error).
CheckResult runPreflightCheck(const CheckRequest& request, platform::UiPort& ui);

}  // namespace migration_check
