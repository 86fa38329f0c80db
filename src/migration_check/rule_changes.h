// The values the import's rules change on the way in, as the export tells them
// (estrai::WrittenChange): a text field's line breaks and control characters removed, a
// "S"/"N" flag that is not exactly "S" read as No, a Null key stored as '' or 0. The
// check lists them among its changes, the run in its report, each counted with its first
// keys.
#pragma once

#include "estrai_archivi/export_driver.h"
#include "migration_check/check_findings.h"

namespace migration_check {

// Counts the change when it is one of the rule changes above; false for the other kinds.
bool countRuleChange(CompanyFindings& findings, const estrai::WrittenChange& change);

}  // namespace migration_check
