#include "migration_check/check/preflight_check.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "extractor/core/extraction_error.h"
#include "extractor/core/extraction_run.h"
#include "extractor/core/record_census.h"
#include "exportfile/multi_company_index.h"
#include "exportfile/text_decoder.h"
#include "migration_check/check/archive_findings.h"
#include "migration_check/check/check_findings.h"
#include "migration_check/check/check_steps.h"
#include "migration_check/check/kaltro_rule_findings.h"
#include "migration_check/check/kaltro_rules_source.h"
#include "migration_check/common/legacy_exports.h"
#include "migration_check/check/outdated_archive.h"
#include "migration_check/check/record_findings.h"
#include "migration_check/check/rule_changes.h"
#include "migration_check/check/lenient_export.h"
#include "migration_check/check/target_checks.h"
#include "migration_check/check/trial_import.h"
#include "platform/growing_file.h"
#include "platform/input_file.h"
#include "platform/program_paths.h"
#include "platform/scratch_folder.h"
#include "platform/kaltro_installation.h"
#include "importer/core/error_description.h"

namespace migration_check {

namespace {

// One company: its archive read, exported privately, the export read back.
struct CompanyCheck {
  LegacyCompany company;
  CompanyFindings findings;
  std::string exportPath;  // "" when the export did not complete
  RuleScan ruleScan;       // what Kaltro's rules refuse (with a Kaltro folder)
  std::optional<extractor::RecordCensus> census;  // taken by the private export
  CompanyFindings ruleChanges;  // the import rules' changes alone, as the run's report counts them
  long replacedCharacters = 0;
};

void recordChange(CompanyFindings& findings, const extractor::WrittenChange& change) {
  if (countRuleChange(findings, change)) return;
  const std::string key = (change.key.empty() ? std::string() : change.key + " ") + change.field;
  switch (change.kind) {
    case extractor::WrittenChange::Kind::CharactersReplaced:
      findings.count(FindingKind::CharactersReplaced, change.section, key, change.count);
      break;
    case extractor::WrittenChange::Kind::PaymentConditionDropped:
      findings.count(FindingKind::PaymentConditionDropped, change.section, key + " = " + change.value);
      break;
    case extractor::WrittenChange::Kind::MemoHoldsEndMarker:
      findings.add(FindingKind::MemoHoldsEndMarker, {change.section, change.key + " (campo " + change.field + ")", ""});
      break;
    default: break;
  }
}

// Kaltro's rules, read in a second thread while the first archive is exported: the two
// share nothing but the scratch folder, where each writes its own files.
class RulesBeingRead {
 public:
  explicit RulesBeingRead(std::optional<RulesSource> source) {
    if (source) {
      reading_ = std::async(std::launch::async, [this, source] { return readRulesOrSayWhy(*source, notRead_); });
    }
  }
  ~RulesBeingRead() {
    if (reading_.valid()) reading_.wait();
  }
  // The rules, or nullptr when there are none to read or they could not be read (then
  // notRead says why, once).
  const KaltroRules* get(std::string& notRead) {
    if (reading_.valid()) {
      rules_ = reading_.get();
      notRead = notRead_;
    }
    return rules_ ? &*rules_ : nullptr;
  }

 private:
  std::string notRead_;
  std::future<std::optional<KaltroRules>> reading_;
  std::optional<KaltroRules> rules_;
};

// Whether the importer's reading of the complete file decodes it as the scan that
// followed it did; a file it cannot open is read again, to say so.
bool readsAsWritten(const std::string& exportPath) {
  try {
    return exportfile::decodedAsWritten(*platform::openInputFile(exportPath));
  } catch (...) {
    return false;
  }
}

void checkCompany(CompanyCheck& check, const std::string& exportPath, bool departmentFromLocation,
                  RulesBeingRead& rules, std::string& rulesNotRead, bool takeCensus, platform::UiPort& ui) {
  CompanyFindings& findings = check.findings;
  if (!findArchiveProblems(check.company.archivePath, findings)) return;
  // When the payment conditions already stop the export, the check reads an export that
  // goes past them, so that the records behind them are checked too.
  const bool pastPaymentConditions =
      findings.has(FindingKind::PaymentConditionCount) || findings.has(FindingKind::PaymentConditionId);
  const auto observe = [&findings, &check](const extractor::WrittenChange& change) {
    recordChange(findings, change);
    countRuleChange(check.ruleChanges, change);
  };
  // The file is read back in a second thread while the export writes it, and while the
  // census counts the archive, still open, once the file is complete. The reader keeps
  // its findings apart (the export's changes arrive in `findings` meanwhile) and they
  // follow the export's once both are done, as if read after it.
  auto growing = std::make_shared<platform::GrowingFile>();
  CompanyFindings scanFindings;
  RuleScan ruleScan;
  std::thread scanner([&] {
    const KaltroRules* known = rules.get(rulesNotRead);
    ruleScan = scanExportForFindings(exportfile::ExportSource(exportPath, growing), known, scanFindings);
    // The reader decoded the bytes as the extractor writes them, while the importer
    // decides by the complete file: where the two differ, the file is read again as the
    // importer will read it.
    if (!readsAsWritten(exportPath)) {
      scanFindings = CompanyFindings();
      ruleScan = scanExportForFindings(exportPath, known, scanFindings);
    }
  });
  // Whatever ends the export, the reader learns that the file grows no more.
  struct EndScanOnExit {
    platform::GrowingFile& file;
    std::thread& thread;
    ~EndScanOnExit() {
      file.finish(false);
      if (thread.joinable()) thread.join();
    }
  } endScan{*growing, scanner};
  const SectionsWritten fileComplete = [&](legacy_archive::Archive& archive, const std::string&) {
    check.exportPath = exportPath;
    if (takeCensus) check.census = extractor::takeRecordCensus(archive);
  };
  try {
    if (pastPaymentConditions)
      exportPastPaymentConditions(check.company, exportPath, departmentFromLocation, ui, observe, fileComplete,
                                  growing);
    else
      check.replacedCharacters =
          exportPrivately(check.company, exportPath, departmentFromLocation, ui, observe, fileComplete, growing);
  } catch (...) {
    growing->finish(false);
    scanner.join();
    check.exportPath.clear();
    check.ruleScan = RuleScan();
    if (!findOutdatedArchive(std::current_exception(), findings))
      findings.add(FindingKind::ExportStopped, {"", "", extractor::unexpectedErrorMessage(std::current_exception())});
    findings.note("L'esportazione di prova non è terminata: i record non sono stati controllati.");
    return;
  }
  scanner.join();
  findings.append(scanFindings);
  check.ruleScan = std::move(ruleScan);
  // The trial imports this file even when the scan cannot read it all: the import then
  // stops where the scan stopped, in the importer's own words.
}

// The trial's refusals, each on one line with its record, marked when the scan above
// did not foresee it.
void addTrialRefusals(const std::vector<importer::RefusedRow>& rows, const std::vector<CompanyCheck>& checks,
                      bool multiCompany, CompanyFindings& findings) {
  // The company of a refusal, by its database file ("Kaltro_<code>.fdb").
  auto companyOf = [&](const std::string& databaseFile) -> std::size_t {
    if (!multiCompany) return 0;
    for (std::size_t c = 0; c < checks.size(); ++c) {
      const std::string name = platform::KaltroInstallation::companyDatabaseName(checks[c].company.code);
      if (databaseFile.size() >= name.size() &&
          databaseFile.compare(databaseFile.size() - name.size(), name.size(), name) == 0)
        return c;
    }
    return checks.size();
  };
  std::map<std::pair<std::size_t, std::string>, std::set<std::int32_t>> wanted;
  for (const importer::RefusedRow& row : rows)
    wanted[{companyOf(row.databaseFile), row.section}].insert(row.recordNumber);
  std::map<std::pair<std::size_t, std::string>, std::map<std::int32_t, std::string>> keys;
  for (const auto& [where, numbers] : wanted) {
    if (where.first >= checks.size()) continue;
    try {
      keys[where] = keysOfRecords(checks[where.first].exportPath, where.second, numbers);
    } catch (...) {
      // The record is then named by its number.
    }
  }
  for (const importer::RefusedRow& row : rows) {
    const std::size_t company = companyOf(row.databaseFile);
    const auto& sectionKeys = keys[{company, row.section}];
    const auto key = sectionKeys.find(row.recordNumber);
    std::string detail;
    std::string line = refusalKind(row.error, detail);
    const bool foreseen =
        company < checks.size() && checks[company].ruleScan.refusedRecords.count({row.section, row.recordNumber}) != 0;
    if (!foreseen) line += " [NON previsto dal controllo]";
    line += " — dal database: " + detail;
    std::string section = row.section;
    if (multiCompany && company < checks.size()) section += " (azienda " + checks[company].company.code + ")";
    findings.add(
        FindingKind::TrialRowRefused,
        {section, key == sectionKeys.end() ? "record " + std::to_string(row.recordNumber) : key->second, "", "", line});
  }
}

// The index a multi-company run hands to the importer.
void writeIndex(const std::string& indexPath, const std::vector<exportfile::CompanyExport>& companies) {
  std::ofstream out(indexPath, std::ios::binary);
  exportfile::writeMultiCompanyIndex(out, companies);
  out.close();
  if (!out) throw std::runtime_error("Impossibile scrivere il file " + indexPath);
}

}  // namespace

CheckResult runPreflightCheck(const CheckRequest& request, platform::UiPort& ui) {
  CheckResult result;
  std::string& report = result.report;
  report = "Controllo della migrazione di " + request.legacyFolder + "\n";

  // The target first, as the run checks it before it extracts anything.
  CompanyFindings target;
  bool targetMulti = false;
  const std::string kaltro =
      request.kaltroFolder.empty() ? std::string() : platform::withTrailingSeparator(request.kaltroFolder);
  if (!kaltro.empty()) {
    targetMulti = platform::KaltroInstallation(kaltro).isMultiCompany();
    target = targetFindings(kaltro);
  }
  const bool targetStops = target.has(FindingEffect::ImportStops);
  if (targetStops) report += "\nKaltro: " + kaltro + "\n" + target.text();

  // The installation as the export reads it.
  LegacyArchives archives;
  CompanyFindings installation;
  try {
    archives = findLegacyArchives(request.legacyFolder, request.multiCompanyRequest);
    if (archives.outcome != extractor::ExtractionOutcome::Exported)
      installation.add(FindingKind::InstallationRefused, {"", "", extractor::outcomeMessage(archives.outcome)});
  } catch (const extractor::ExtractionRefused& refused) {
    installation.add(FindingKind::InstallationRefused, {"", "", refused.what()});
  } catch (...) { installation.add(FindingKind::ExportStopped, {"", "", extractor::unexpectedErrorMessage(std::current_exception())}); }
  bool extractionRefused = installation.has(FindingEffect::ExtractionRefused);
  if (extractionRefused) report += "\n" + installation.text();

  platform::ScratchFolder scratch("migra-check");
  // Kaltro's rules, read from a private copy of the target (multi-company: of the
  // template the companies are restored from), weigh every row the import will write.
  std::optional<RulesSource> rulesSource;
  if (!kaltro.empty() && !targetStops && !extractionRefused)
    rulesSource = RulesSource{kaltro, targetMulti, request.templateBackup, scratch.path()};
  RulesBeingRead rules(rulesSource);
  std::string rulesNotRead;
  const std::size_t rulesNoteAt = report.size();
  std::vector<CompanyCheck> checks;
  bool importStops = false;
  const bool handOver = !request.exportFolder.empty();
  const std::string exportFolder = handOver ? platform::withTrailingSeparator(request.exportFolder) : scratch.path();
  for (std::size_t i = 0; i < archives.companies.size(); ++i) {
    checks.push_back(CompanyCheck{archives.companies[i], {}, "", {}, std::nullopt, {}, 0});
    CompanyCheck& check = checks.back();
    checkCompany(check, exportFolder + "export" + std::to_string(i + 1), request.departmentFromLocation, rules,
                 rulesNotRead, request.recordCensus || (handOver && request.handOverCensus), ui);
    report += archives.multiCompany ? "\nAzienda: " + check.company.code + "\n"
                                    : "\nArchivio: " + check.company.archivePath + "\n";
    report += check.findings.text();
    if (check.census && request.recordCensus) report += extractor::censusText(*check.census);
    extractionRefused = extractionRefused || check.findings.has(FindingEffect::ExtractionRefused);
    importStops = importStops || check.findings.has(FindingEffect::ImportStops);
  }

  if (!rulesNotRead.empty()) report.insert(rulesNoteAt, "\n" + rulesNotRead);

  // The codes become database names only in the import phase, after the extraction.
  bool registerStops = false;
  if (targetMulti && archives.multiCompany && !targetStops) {
    std::vector<std::string> codes;
    for (const CompanyCheck& check : checks) codes.push_back(check.company.code);
    const CompanyFindings registerFindings = companyCodeFindings(kaltro, codes, scratch.path());
    if (registerFindings.has(FindingEffect::ImportStops)) importStops = registerStops = true;
    if (!registerFindings.empty()) report += "\nKaltro: " + kaltro + "\n" + registerFindings.text();
  }

  // The trial needs every company exported: a run that cannot extract imports nothing.
  if (!request.kaltroFolder.empty() && request.trialImport) {
    std::string trialText;
    if (targetStops || extractionRefused || registerStops || checks.empty()) {
      trialText = "Prova di importazione: non eseguita (la migrazione si ferma prima).\n";
    } else {
      TrialImport trial;
      trial.kaltroFolder = kaltro;
      trial.multiCompany = targetMulti;
      trial.templateBackup = request.templateBackup;
      trial.scratchFolder = scratch.path();
      if (archives.multiCompany) {
        trial.exportPath = scratch.path() + "indice";
        std::vector<exportfile::CompanyExport> companies;
        for (const CompanyCheck& check : checks)
          companies.push_back(exportfile::CompanyExport{check.company.code, check.exportPath});
        writeIndex(trial.exportPath, companies);
      } else {
        trial.exportPath = checks.front().exportPath;
      }
      const TrialOutcome outcome = runTrialImport(trial, ui);
      if (outcome.stop.empty() && outcome.refusedRows.empty()) {
        trialText = "Prova di importazione in una copia privata di Kaltro: riuscita.\n";
      } else {
        CompanyFindings trialFindings;
        addTrialRefusals(outcome.refusedRows, checks, archives.multiCompany, trialFindings);
        if (!outcome.stop.empty()) {
          // An engine's refusal in one line, its own words as the detail.
          std::string stop = outcome.stop;
          if (stop.find("Engine Message :") != std::string::npos) {
            std::string detail;
            stop = refusalKind(stop, detail) + " — dal database: " + detail;
          }
          trialFindings.add(FindingKind::TrialImportRefused, {"", "", stop});
        }
        trialText = trialFindings.text();
        importStops = true;
      }
    }
    report += "\n" + trialText;
  }

  // The run's own order: the target, then the extraction, then the import.
  if (targetStops) result.end = PredictedEnd::ImportStops;
  else if (extractionRefused) result.end = PredictedEnd::ExtractionRefused;
  else if (importStops) result.end = PredictedEnd::ImportStops;
  else result.end = PredictedEnd::Completes;
  report += "\n" + std::string(verdictLine(result.end));

  if (handOver && result.end == PredictedEnd::Completes && !checks.empty()) {
    result.multiCompany = archives.multiCompany;
    for (CompanyCheck& check : checks) {
      if (check.exportPath.empty() || (request.handOverCensus && !check.census)) {
        result.exports.clear();
        break;
      }
      result.exports.push_back(CheckedExport{archives.multiCompany ? check.company.code : std::string(),
                                             check.company.archivePath, check.exportPath, std::move(check.census),
                                             check.ruleChanges.changesText(), check.replacedCharacters});
    }
  }
  return result;
}

void handOverExports(const CheckResult& result, const std::string& exportPath) {
  if (result.exports.empty()) throw std::logic_error("nessuna esportazione del controllo da consegnare");
  if (!result.multiCompany) {
    std::filesystem::rename(std::filesystem::u8path(result.exports.front().exportPath),
                            std::filesystem::u8path(exportPath));
    return;
  }
  std::vector<exportfile::CompanyExport> companies;
  for (const CheckedExport& kept : result.exports)
    companies.push_back(exportfile::CompanyExport{kept.code, kept.exportPath});
  writeIndex(exportPath, companies);
}

}  // namespace migration_check
