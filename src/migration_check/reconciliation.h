// The reconciliation ("migra_dunvex verify"): after a migration, proves section by
// section that the Kaltro database holds what the legacy archive exports, as the import
// stores it. Per comparison (see comparison_plan.h): the number of records against the
// target rows, and every compared value bound to its record's key in a fixed-size digest
// (record_digest.h), so that a lost, duplicated, shifted or altered value shows; where a
// digest differs, a second reading of a fixed share of the differing records (a few of
// the digest's buckets) names their first keys, in reading order. Memory does not grow
// with the archive.
//
// The archives are exported privately (legacy_exports.h) into a scratch folder removed
// afterwards; the targets are opened read-only (target_database.h), without the
// import's hold: nothing the user sees is written.
#pragma once

#include <optional>
#include <string>

namespace platform {
class UiPort;
}

namespace migration_check {

struct VerifyRequest {
  std::string legacyFolder;
  std::string kaltroFolder;
  // Unset: decided per company from the target (an item with a department, REPARTO
  // not 0, says the migration took departments from locations). A migration that asked
  // for it but found no department number among the locations stored the same rows as
  // one that did not, so the decision cannot be wrong on what it compares.
  std::optional<bool> departmentFromLocation;
  // Set when the Kaltro folder holds "Aziende.fdb": a multi-company legacy installation
  // is compared company by company with "Kaltro_<code>.fdb".
  bool multiCompanyRequest = true;
};

struct VerifyResult {
  bool agrees = false;
  // Italian, lines ending in "\n": per company ("Azienda: CODE" when multi-company) one
  // line per comparison with its counts and outcome, the first differing keys under it,
  // what is not compared and why, and a verdict.
  std::string report;
  // The reconciliation could not run; report says why.
  bool couldNotRun = false;
  // With couldNotRun: a target database missing or unreadable (the command's exit code
  // 3), else the legacy archive was refused (exit code 4).
  bool targetUnreadable = false;
};

// ui: progress and status only (the export's department question is answered from the
// request or the target).
VerifyResult runReconciliation(const VerifyRequest& request, platform::UiPort& ui);

}  // namespace migration_check
