// The import of the check's own export into a private copy of the Kaltro target: what
// only the target can refuse (foreign keys, lengths, check constraints, company codes)
// shows here, with the engine's own words. The user's Kaltro folder is only read: the
// copy, its lock files and (multi-company) the companies restored from the template all
// live in the check's scratch folder.
#pragma once

#include <string>
#include <vector>

#include "importer/core/run_state.h"

namespace platform {
class UiPort;
}

namespace migration_check {

struct TrialImport {
  std::string kaltroFolder;    // the user's, with or without its trailing separator
  bool multiCompany = false;   // "Aziende.fdb" there: the register is copied, not "Kaltro.fdb"
  std::string exportPath;      // the export file, or the multi-company index file
  std::string templateBackup;  // "Kaltro.fbk" for a multi-company import
  std::string scratchFolder;   // where the copy goes (a private folder of the caller's)
};

struct TrialOutcome {
  // "" when the import ran to its end, else what ended it: the error box of a malformed
  // record, or the description of the error that stopped it.
  std::string stop;
  // Every row the engine refused on the way: the trial leaves it out and goes on.
  std::vector<importer::RefusedRow> refusedRows;
};

// Runs the import of trial.exportPath into the copy. ui gets the progress only.
TrialOutcome runTrialImport(const TrialImport& trial, platform::UiPort& ui);

// What the engine refused, in one Italian phrase ("chiave esterna: ...", "testo troppo
// lungo", ...), from the database layer's text of a refusal; detail gets the engine's
// own message on one line.
std::string refusalKind(const std::string& error, std::string& detail);

}  // namespace migration_check
