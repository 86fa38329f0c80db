// The rows the import will write, weighed against Kaltro's own rules (kaltro_rules.h)
// in the import's order: values (NOT NULL, length in characters, numeric range, the
// values a CHECK admits), then primary and unique keys as the engine compares them,
// then foreign keys against the parent rows already accepted. A child of a refused
// parent is listed as a consequence of it, as is a stock movement or supplier link the
// export writes twice because its item code matches two items in Dunvex's comparison
// (letter case ignored). Every refused record is named with its section, key, field,
// value and what Kaltro requires.
//
// Memory: one KeySet (key_set.h) per key of every table written, holding the keys the
// import writes there, and one per table for the refused ones: about 25 MB per million
// keys; nothing else grows with the archive.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "migration_check/check/check_findings.h"
#include "migration_check/check/export_scan.h"
#include "migration_check/check/kaltro_rules.h"

namespace migration_check {

struct RuleScan {
  // (section, record number) of every record a rule refuses, to tell the trial import's
  // refusals the scan foresaw from those it did not.
  std::set<std::pair<std::string, std::int32_t>> refusedRecords;
  std::size_t keyBytes = 0;  // what the key sets held at the end
};

// Reads the export file at exportPath and adds what Kaltro refuses to findings; alongside
// (when given) sees every section and record of the same reading, so that the file is
// read once. Throws as scanExportFile does.
RuleScan findKaltroRuleProblems(const exportfile::ExportSource& source, const KaltroRules& rules, CompanyFindings& findings,
                                SectionVisitor* alongside = nullptr);

// The keys (as the check names records) of the given records of one section.
std::map<std::int32_t, std::string> keysOfRecords(const std::string& exportPath, const std::string& section,
                                                  const std::set<std::int32_t>& numbers);

}  // namespace migration_check
