// The check of an export file that already exists, against the Kaltro folder it is
// about to be imported into: the target checks, Kaltro's rules read from a private copy
// (multi-company: of the template restored privately), the importer's own record rules
// and, for a multi-company index, the company codes the register can hold. Neither an
// export nor a trial import: for a front end that has just exported and is about to
// import, before importer::Migration's Import step, with the migration's exportPath(),
// multiCompany() and kaltroFolder(). The Kaltro folder is only read, through copies.
//
// What the file alone cannot show is not part of it: the values the extractor changed
// while it wrote the file (characters Windows-1252 cannot hold, references to payment
// conditions not exported), which the export reports as it writes them.
#pragma once

#include <string>
#include <vector>

#include "migration_check/check/check_findings.h"
#include "migration_check/check/predicted_end.h"
#include "platform/ui_port.h"

namespace migration_check {

struct ExportFileCheckRequest {
  std::string exportPath;      // a company's export file, or a multi-company index
  bool multiCompany = false;   // exportPath is a multi-company index ("Aziende.fdb" in the Kaltro folder)
  std::string kaltroFolder;    // with its trailing separator
  std::string templateBackup;  // "Kaltro.fbk" of a multi-company run: Kaltro's rules are its
};

struct ExportFileCheck {
  PredictedEnd end = PredictedEnd::Completes;  // Completes or ImportStops
  // As "migra_dunvex check" prints its findings: one block per file ("Azienda: CODE" per
  // company), the verdict last; lines end in "\n".
  std::string report;
  // The same findings one per row, stops first (FindingRow::company set per company).
  std::vector<FindingRow> rows;
  // No stop, but changes the user should know of (worthTelling()).
  bool changesToTell = false;

  bool stops() const { return end != PredictedEnd::Completes; }
};

// ui: the progress of the reading (one step per record) and nothing else. Errors of the
// file and of the target are findings; only a scratch folder that cannot be made throws
// (std::runtime_error).
ExportFileCheck checkExportFile(const ExportFileCheckRequest& request, platform::UiPort& ui);

}  // namespace migration_check
