/*
 * Wraps the steps shared by both checks so that a failure becomes a finding, a note or a reason
 * text instead of an exception. scanExportForFindings chooses one of four visitor arrangements, so
 * the export file is walked once whether or not Kaltro's rules and a caller's visitor are present.
 * When rules exist, the walk goes through findKaltroRuleProblems, with the importer's record
 * findings passed in as its companion visitor.
 */
#include "migration_check/check/check_steps.h"

#include <exception>

#include "extractor/core/extraction_error.h"
#include "migration_check/check/record_findings.h"
#include "migration_check/check/target_checks.h"
#include "importer/core/error_description.h"

namespace migration_check {

CompanyFindings targetFindings(const std::string& kaltroFolder) {
  CompanyFindings target;
  const std::string missing = targetMissingProblem(kaltroFolder);
  // An empty problem text means the target is usable, so no finding is added and the result stays
  // empty.
  if (!missing.empty()) target.add(FindingKind::TargetMissing, {"", "", missing});
  return target;
}

std::optional<KaltroRules> readRulesOrSayWhy(const RulesSource& source, std::string& notRead) {
  notRead.clear();
  try {
    return readKaltroRulesPrivately(source);
  } catch (...) {
    // Any exception type ends here. The reason goes into notRead, and the empty optional tells the
    // caller to scan without Kaltro's rules.
    notRead = "Regole di Kaltro non lette (i valori non sono confrontati con esse): " +
              importer::DescribeException(std::current_exception()) + "\n";
    return std::nullopt;
  }
}

RuleScan scanExportForFindings(const exportfile::ExportSource& source, const KaltroRules* rules, CompanyFindings& findings,
                               SectionVisitor* alongside) {
  RuleScan ruleScan;
  try {
    // The header is read here, by its own opening of the source, only for the department flag. If
    // it throws, nothing is scanned and the file is reported as unreadable.
    RecordFindings recordFindings(findings, readExportHeader(source).departmentFromLocation);
    if (rules == nullptr) {
      if (alongside != nullptr) {
        BothVisitors both(recordFindings, *alongside);
        scanExportFile(source, both);
      } else {
        scanExportFile(source, recordFindings);
      }
    } else if (alongside != nullptr) {
      // One reading of the file for the importer's rules, Kaltro's and the caller's.
      BothVisitors both(recordFindings, *alongside);
      ruleScan = findKaltroRuleProblems(source, *rules, findings, &both);
    } else {
      ruleScan = findKaltroRuleProblems(source, *rules, findings, &recordFindings);
    }
  } catch (...) {
    // On any exception ruleScan stays default-constructed, while findings already added before the
    // throw remain in findings.
    findings.add(FindingKind::ExportFileUnreadable, {"", "", importer::DescribeException(std::current_exception())});
  }
  return ruleScan;
}

CompanyFindings companyCodeFindings(const std::string& kaltroFolder, const std::vector<std::string>& codes,
                                    const std::string& scratchFolder) {
  CompanyFindings registerFindings;
  try {
    bool atRisk = false;
    // companyCodesProblem sets atRisk, and that flag alone picks which of the two finding kinds
    // the problem becomes.
    const std::string problem = companyCodesProblem(kaltroFolder, codes, scratchFolder, &atRisk);
    if (!problem.empty())
      registerFindings.add(atRisk ? FindingKind::KaltroCompanyAtRisk : FindingKind::CompanyCodeRefused,
                           {"", "", problem});
  } catch (...) {
    // Unlike the other steps, a failure of this check is only a note, not a finding, so it cannot
    // turn the verdict into a stop.
    registerFindings.note("Controllo dei codici azienda non eseguito: " +
                          extractor::unexpectedErrorMessage(std::current_exception()));
  }
  return registerFindings;
}

const char* verdictLine(PredictedEnd end) {
  switch (end) {
    case PredictedEnd::Completes: return "Esito previsto: la migrazione può terminare (codice 0).\n";
    case PredictedEnd::ImportStops: return "Esito previsto: l'importazione si fermerà (codice 3).\n";
    case PredictedEnd::ExtractionRefused: return "Esito previsto: l'estrazione sarà rifiutata (codice 4).\n";
  }
  // Reached only for a value outside the three enumerators, giving an empty line.
  return "";
}

}  // namespace migration_check
