// The values the import's rules change on the way in. As the export tells them
// (extractor::WrittenChange): a text field's line breaks and control characters removed, a
// "S"/"N" flag that is not exactly "S" read as No, a Null key stored as '' or 0, a date's
// time of day. As the export file shows them to the importer's rules: trailing blanks cut
// from codes, journal amounts rounded to 2 decimals, discount texts only partly read,
// prima nota entries given "." for a missing document number and their registration date
// for a missing document date. The check lists them among its changes, the run (what the
// export tells) in its report, each counted with its first keys.
#pragma once

#include "extractor/core/export_driver.h"
#include "migration_check/check/check_findings.h"
#include "migration_check/check/export_scan.h"

namespace migration_check {

// Counts the change when it is one of the rule changes above; false for the other kinds.
bool countRuleChange(CompanyFindings& findings, const extractor::WrittenChange& change);

// Counts the rule changes one record of the export file meets.
void countRuleChanges(CompanyFindings& findings, const ScannedRecord& record);

}  // namespace migration_check
