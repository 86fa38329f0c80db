// The import of the check's own export into a private copy of the Kaltro target: what
// only the target can refuse (foreign keys, lengths, check constraints, company codes)
// shows here, with the engine's own words. The user's Kaltro folder is only read: the
// copy, its lock files and (multi-company) the companies restored from the template all
// live in the check's scratch folder.
#pragma once

#include <string>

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

// Runs the import of trial.exportPath into the copy. Returns "" when it completed, else
// the text of its first refusal (the error box of a malformed record, or the
// description of the error that ended it). ui gets the progress only.
std::string runTrialImport(const TrialImport& trial, platform::UiPort& ui);

}  // namespace migration_check
