/*
 * Runs the verify command: finds the archives, checks that every target database exists, then
 * reconciles each company in turn and builds one report. CompanyReconciliation holds one company's
 * state (open target, comparison plan, import settings, export file path). Its run exports the
 * archive and digests the expected records while a second thread digests the target tables. It
 * then rescans a bounded set of differing buckets to name keys and appends the company's lines.
 * runReconciliation turns database, private-copy, refusal and any other errors into couldNotRun
 * results that keep the report written so far.
 */
#include "migration_check/reconciliation.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "estrai_archivi/extraction_error.h"
#include "estrai_archivi/extraction_run.h"
#include "fbclient/exceptions.h"
#include "migration_check/answering_ui.h"
#include "migration_check/comparison_plan.h"
#include "migration_check/expected_records.h"
#include "migration_check/export_scan.h"
#include "migration_check/legacy_exports.h"
#include "migration_check/private_copy.h"
#include "migration_check/record_differences.h"
#include "migration_check/record_digest.h"
#include "migration_check/target_database.h"
#include "platform/host_programs.h"
#include "platform/scratch_folder.h"
#include "platform/ui_port.h"
#include "z-altro/importa_dunvexc/error_description.h"

namespace migration_check {

namespace {

// The differing buckets whose records are read a second time, and the lines shown per
// comparison: enough to name the first differences, a fixed share of any archive.
constexpr std::size_t kBucketsExamined = 8;
// Also caps the lines of differing sums printed per comparison.
constexpr std::size_t kDifferencesShown = 10;

struct CompanyTarget {
  LegacyCompany company;
  std::string databaseFile;
};

// The error_code overload turns a missing or inaccessible path into false instead of an exception.
bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::u8path(path), error);
}

// "1 riga", "2 righe".
std::string Counted(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Records between two moves of the progress gauge.
constexpr std::int64_t kProgressStep = 4096;

// Every target row of the comparison, as a compared record.
void ReadTargetRecords(TargetDatabase& target, const Comparison& comparison,
                       const std::function<void(const ComparedRecord&)>& sink) {
  // Key columns are selected first, then compared columns; position maps each column name to its
  // index in the selected values, so makeRecord can fetch any value by name.
  std::vector<std::string> expressions;
  std::vector<ReadAs> readAs;
  std::map<std::string, std::size_t> position;
  for (const auto* columns : {&comparison.keyColumns, &comparison.columns}) {
    for (const ComparedColumn& column : *columns) {
      position[column.name] = expressions.size();
      expressions.push_back(column.expression);
      readAs.push_back({column.kind, column.blankPadded});
    }
  }
  // A comparison with no columns selects nothing and the sink is never called.
  if (expressions.empty()) return;
  target.select(expressions, comparison.from, readAs, [&](const std::vector<ComparedValue>& values) {
    sink(makeRecord(comparison, [&](const std::string& name) -> const ComparedValue* {
      const auto at = position.find(name);
      // A name that was not selected yields nullptr.
      return at == position.end() ? nullptr : &values[at->second];
    }));
  });
}

// One company's reconciliation; run must be called once, and company_ and request_ must outlive
// it.
class CompanyReconciliation {
 public:
  CompanyReconciliation(const CompanyTarget& target, const VerifyRequest& request, platform::UiPort& ui,
                        const std::string& scratchFolder)
      : company_(target), request_(request), ui_(ui), scratch_(scratchFolder) {}

  // Appends the company's lines to report; returns the titles of differing comparisons.
  std::vector<std::string> run(std::string& report);

 private:
  // Each call reads exportFile_ from the start: once to fill the digests and the dropped counts,
  // once more (dropped null) to collect the differing records.
  void scanExpected(const std::function<void(std::size_t, const ComparedRecord&)>& sink,
                    std::map<std::string, std::int64_t>* dropped);

  const CompanyTarget& company_;
  const VerifyRequest& request_;
  platform::UiPort& ui_;
  std::string scratch_;
  // Shared with the reader thread, but used by only one thread at a time: the main thread touches
  // it before the thread starts and after it is joined.
  std::unique_ptr<TargetDatabase> target_;
  std::vector<Comparison> plan_;
  // archiveVersion is set from the target before planning; departmentFromLocation is set from the
  // export header before the first scan.
  ImportSettings settings_;
  std::string exportFile_;
};

void CompanyReconciliation::scanExpected(const std::function<void(std::size_t, const ComparedRecord&)>& sink,
                                         std::map<std::string, std::int64_t>* dropped) {
  // Built from plan_ and settings_, so both must be set before any scan.
  ExpectedRecords expected(plan_, settings_, sink);
  scanExportFile(exportFile_, expected);
  if (dropped) *dropped = expected.dropped();
}

std::vector<std::string> CompanyReconciliation::run(std::string& report) {
  // Opening the target first means an unreadable database fails before any export work.
  target_ = std::make_unique<TargetDatabase>(company_.databaseFile, scratch_);
  settings_.archiveVersion = target_->archiveVersion();
  // When the request leaves it unset, any item in MAGAZZINO with a non-zero REPARTO makes it true.
  const bool department = request_.departmentFromLocation.value_or(
      target_->scalar("SELECT COUNT(*) FROM MAGAZZINO WHERE REPARTO <> 0") > 0);
  // The plan depends on the archive version, so it is built after the version is read.
  plan_ = PlanComparisons(*target_, settings_.archiveVersion);

  // The target tables are read while the archive is exported and scanned: the two
  // sides are independent, and each keeps one processor busy. The row edited in place
  // loses the columns its record leaves unset during the scan, so it is read after it.
  std::vector<RecordDigest> target(plan_.size());
  // An exception cannot cross the thread boundary; it is stored here and rethrown after the join.
  std::exception_ptr targetError;
  std::thread targetReader([&] {
    try {
      for (std::size_t c = 0; c < plan_.size(); ++c) {
        // Rows edited in place are read only after the scan, in the loop after the join.
        if (plan_[c].editedInPlace) continue;
        ReadTargetRecords(*target_, plan_[c], [&](const ComparedRecord& record) { target[c].add(record); });
      }
    } catch (...) { targetError = std::current_exception(); }
  });
  // If the main thread throws before the explicit join, this destructor joins the thread, so
  // std::thread's destructor does not terminate the program; after the explicit join, joinable is
  // false and nothing happens.
  struct JoinOnExit {
    std::thread& thread;
    ~JoinOnExit() {
      if (thread.joinable()) thread.join();
    }
  } join{targetReader};

  ui_.statusText("Verifica: esportazione dell'archivio " + company_.company.archivePath);
  // Named by company code, e.g. code "01" gives "01.txt" in the scratch folder.
  exportFile_ = scratch_ + (company_.company.code.empty() ? std::string("azienda") : company_.company.code) + ".txt";
  // Answers the export's department question with the value decided above, so the user is not
  // asked.
  AnsweringUi answering(ui_, department);
  exportPrivately(company_.company, exportFile_, department, answering);
  const ExportHeader header = readExportHeader(exportFile_);
  // The scan and the report follow the flag the export file records, not the value decided from
  // the target.
  settings_.departmentFromLocation = header.departmentFromLocation;

  ui_.statusText("Verifica: lettura del file di esportazione");
  ui_.progressRange(header.totalRecords);
  std::vector<RecordDigest> expected(plan_.size());
  std::map<std::string, std::int64_t> dropped;
  std::int64_t scanned = 0;
  scanExpected(
      [&](std::size_t c, const ComparedRecord& record) {
        expected[c].add(record);
        // The gauge moves every 4096 records (at 4096, 8192, ...); the line after the scan sets it
        // to the total, so a remainder still ends at 100%.
        if (++scanned % kProgressStep == 0) ui_.progressValue(static_cast<long>(scanned));
      },
      &dropped);
  ui_.progressValue(header.totalRecords);

  ui_.statusText("Verifica: lettura del database Kaltro");
  targetReader.join();
  // A failure while reading the target surfaces here, after the export and scan have finished.
  if (targetError) std::rethrow_exception(targetError);
  for (std::size_t c = 0; c < plan_.size(); ++c) {
    if (plan_[c].editedInPlace)
      ReadTargetRecords(*target_, plan_[c], [&](const ComparedRecord& record) { target[c].add(record); });
  }

  // Second reading, of the differing share only.
  std::map<std::size_t, RecordDifferences> differences;
  std::set<std::size_t> unexamined;  // comparisons with differing records not read again
  for (std::size_t c = 0; c < plan_.size(); ++c) {
    const std::vector<std::size_t> buckets = expected[c].differingBuckets(target[c]);
    if (buckets.empty()) continue;
    // At most the first 8 differing buckets are examined; with 12 differing buckets, 8 are kept
    // and the comparison is marked unexamined.
    const std::set<std::size_t> examined(buckets.begin(), buckets.begin() + std::min(buckets.size(), kBucketsExamined));
    differences.emplace(c, RecordDifferences(examined));
    if (buckets.size() > examined.size()) unexamined.insert(c);
  }
  if (!differences.empty()) {
    ui_.statusText("Verifica: ricerca dei record che differiscono");
    // The second scan passes on only records of comparisons that have differences; the others are
    // ignored.
    scanExpected(
        [&](std::size_t c, const ComparedRecord& record) {
          const auto found = differences.find(c);
          if (found != differences.end()) found->second.addExpected(record);
        },
        nullptr);
    for (auto& [c, collected] : differences) {
      RecordDifferences& into = collected;
      // The whole table of each differing comparison is read again on the target side.
      ReadTargetRecords(*target_, plan_[c], [&](const ComparedRecord& record) { into.addTarget(record); });
    }
  }

  report += "Database: " + company_.databaseFile + "\n";
  report += std::string("Reparti dalla collocazione degli articoli: ") +
            (settings_.departmentFromLocation ? "sì" : "no") +
            (request_.departmentFromLocation ? "\n" : " (dedotto dal database Kaltro)\n");
  std::vector<std::string> differing;
  for (std::size_t c = 0; c < plan_.size(); ++c) {
    const Comparison& comparison = plan_[c];
    const auto found = differences.find(c);
    const bool agrees = found == differences.end();
    std::string line =
        "  " + comparison.title + ": " + Counted(expected[c].records(), "record", "record") + " nell'archivio, " +
        Counted(target[c].records(), "riga", "righe") + " in Kaltro, " +
        Counted(static_cast<std::int64_t>(comparison.columns.size()), "colonna confrontata", "colonne confrontate");
    // Dropped counts exist only for comparisons that take their rows from a section, and are
    // looked up by section name.
    if (comparison.derivation == Derivation::SectionRows) {
      const auto d = dropped.find(comparison.section->name);
      if (d != dropped.end()) line += ", " + std::to_string(d->second) + " record esclusi dall'importazione";
    }
    line += agrees ? ": concordano\n" : ": DIFFERISCONO\n";
    report += line;
    if (!agrees) {
      differing.push_back(comparison.title);
      std::vector<std::string> named = found->second.describe(comparison, kDifferencesShown);
      // The digests differ but no single examined record accounts for the difference.
      if (named.empty()) named.push_back("somme o conteggi diversi, senza un record che lo spieghi da solo");
      // The note is added when the list of differences reached the cap or when buckets were left
      // unexamined.
      if (named.size() == kDifferencesShown || unexamined.count(c) != 0)
        named.push_back("(ci sono altre differenze: qui le prime chiavi di una parte dei record)");
      for (const std::string& difference : named) report += "      " + difference + "\n";
      std::vector<std::string> names;
      for (const ComparedColumn& column : comparison.columns) names.push_back(column.name);
      // Sums are compared over the compared columns only, not the key columns.
      for (const std::string& sum : differingSums(expected[c], target[c], names, kDifferencesShown))
        report += "      somma di " + sum + "\n";
    }
    for (const std::string& form : comparison.ownForm) report += "      confrontato nella sua forma: " + form + "\n";
    for (const std::string& left : comparison.notCompared) report += "      non confrontato: " + left + "\n";
  }
  return differing;
}

}  // namespace

// Returns couldNotRun as soon as anything prevents a full comparison; a complete run sets agrees
// only when no comparison differs.
VerifyResult runReconciliation(const VerifyRequest& request, platform::UiPort& ui) {
  VerifyResult result;
  LegacyArchives archives;
  try {
    archives = findLegacyArchives(request.legacyFolder, request.multiCompanyRequest);
  } catch (const estrai::ExtractionRefused& refused) {
    result.couldNotRun = true;
    result.report = std::string(refused.what()) + "\n";
    return result;
  }
  if (archives.outcome != estrai::ExtractionOutcome::Exported) {
    result.couldNotRun = true;
    result.report = estrai::outcomeMessage(archives.outcome) + "\n";
    return result;
  }

  // Every target is looked at before the first archive is read: a missing one ends the
  // reconciliation at once.
  const std::string kaltroFolder = platform::withTrailingSeparator(request.kaltroFolder);
  std::vector<CompanyTarget> companies;
  for (const LegacyCompany& company : archives.companies) {
    const std::string file =
        kaltroFolder + (archives.multiCompany ? "Kaltro_" + company.code + ".fdb" : std::string("Kaltro.fdb"));
    if (!FileExists(file)) {
      result.couldNotRun = true;
      result.targetUnreadable = true;
      result.report = "Il database Kaltro " + file + " non esiste: non c'è nulla da confrontare.\n";
      return result;
    }
    companies.push_back({company, file});
  }

  // Every company's export file goes into this one folder.
  platform::ScratchFolder scratch("migra_dunvex_verifica");
  std::string report;
  std::vector<std::string> differing;
  for (const CompanyTarget& company : companies) {
    if (archives.multiCompany) report += "Azienda: " + company.company.code + "\n";
    CompanyReconciliation reconciliation(company, request, ui, scratch.path());
    try {
      // In multi-company runs each differing title is prefixed with its company code, e.g. "01: "
      // + title.
      for (const std::string& title : reconciliation.run(report))
        differing.push_back(archives.multiCompany ? company.company.code + ": " + title : title);
    } catch (const fbclient::Exception&) {
      result.couldNotRun = true;
      result.targetUnreadable = true;
      result.report = report + "Impossibile leggere il database Kaltro " + company.databaseFile + ":\n" +
                      importa::DescribeException(std::current_exception()) + "\n";
      return result;
    } catch (const PrivateCopyError& error) {
      result.couldNotRun = true;
      result.targetUnreadable = true;
      result.report = report + error.what() + "\n";
      return result;
    } catch (const estrai::ExtractionRefused& refused) {
      result.couldNotRun = true;
      result.report = report + refused.what() + "\n";
      return result;
    } catch (...) {
      result.couldNotRun = true;
      result.report = report + "Impossibile leggere l'archivio " + company.company.archivePath + ":\n" +
                      estrai::unexpectedErrorMessage(std::current_exception()) + "\n";
      return result;
    }
  }
  // The company register is never compared, so the report says so.
  if (archives.multiCompany)
    report += "Non confrontato: il registro delle aziende (Aziende.fdb), che l'importazione compila dai codici.\n";
  if (differing.empty()) {
    report += "Esito: l'archivio Dunvex e il database Kaltro concordano in ogni sezione confrontata.\n";
    result.agrees = true;
  } else {
    report += "Esito: differenze in " + std::to_string(differing.size()) +
              (differing.size() == 1 ? " confronto:" : " confronti:");
    for (const std::string& title : differing) report += "\n  " + title;
    report += "\n";
  }
  result.report = report;
  return result;
}

}  // namespace migration_check
