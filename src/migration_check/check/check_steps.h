// Internal to src/migration_check.
// The steps the pre-flight check (preflight_check.h) and the check of an export file
// that already exists (export_file_check.h) share: the target's own stop, Kaltro's rules
// read privately, one export file scanned with the importer's record rules and Kaltro's,
// the company codes the register can hold, and the verdict line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "migration_check/check/check_findings.h"
#include "migration_check/check/export_scan.h"
#include "migration_check/check/kaltro_rule_findings.h"
#include "migration_check/check/kaltro_rules.h"
#include "migration_check/check/kaltro_rules_source.h"
#include "migration_check/check/predicted_end.h"

namespace migration_check {

// What stops the run at its target: no Kaltro archives in kaltroFolder (with its
// trailing separator).
CompanyFindings targetFindings(const std::string& kaltroFolder);

// Kaltro's rules from a private copy (kaltro_rules_source.h); unset when they cannot be
// read, with the report's line saying why in notRead.
std::optional<KaltroRules> readRulesOrSayWhy(const RulesSource& source, std::string& notRead);

// Reads the export file once with the importer's record rules and, when rules is given,
// Kaltro's; alongside (when given) sees the same reading. A file the importer cannot
// read is itself a finding. Returns what the rules refused.
RuleScan scanExportForFindings(const exportfile::ExportSource& source, const KaltroRules* rules, CompanyFindings& findings,
                               SectionVisitor* alongside = nullptr);

// Multi-company: why the register cannot take these codes, as findings (empty when it can).
CompanyFindings companyCodeFindings(const std::string& kaltroFolder, const std::vector<std::string>& codes,
                                    const std::string& scratchFolder);

// "Esito previsto: ..." with its line end.
const char* verdictLine(PredictedEnd end);

}  // namespace migration_check
