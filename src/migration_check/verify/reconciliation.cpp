#include "migration_check/verify/reconciliation.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "legacy_archive/archive.h"
#include "extractor/core/department_question.h"
#include "extractor/core/export_driver.h"
#include "extractor/core/extraction_error.h"
#include "extractor/core/extraction_run.h"
#include "extractor/core/record_census.h"
#include "exportfile/import_rules.h"
#include "exportfile/value_rules.h"
#include "fbclient/exceptions.h"
#include "migration_check/verify/committed_rows.h"
#include "migration_check/verify/comparison_plan.h"
#include "migration_check/verify/expected_records.h"
#include "migration_check/common/imported_row.h"
#include "migration_check/common/legacy_exports.h"
#include "migration_check/common/private_copy.h"
#include "migration_check/verify/record_differences.h"
#include "migration_check/verify/record_digest.h"
#include "migration_check/verify/target_database.h"
#include "platform/program_paths.h"
#include "platform/scratch_folder.h"
#include "platform/ui_port.h"
#include "platform/kaltro_installation.h"
#include "importer/core/error_description.h"
#include "importer/core/hook_value_rules.h"

namespace migration_check {

namespace {

// The differing buckets whose records are read a second time, and the lines shown per
// comparison: enough to name the first differences, a fixed share of any archive.
constexpr std::size_t kBucketsExamined = 8;
constexpr std::size_t kDifferencesShown = 10;
// Differing comparisons a window names (VerifyResult::firstDifferences).
constexpr std::size_t kFirstDifferencesTold = 3;

struct CompanyTarget {
  LegacyCompany company;
  std::string databaseFile;
};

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
  if (expressions.empty()) return;
  target.select(expressions, comparison.from, readAs, [&](const std::vector<ComparedValue>& values) {
    sink(makeRecord(comparison, [&](const std::string& name) -> const ComparedValue* {
      const auto at = position.find(name);
      return at == position.end() ? nullptr : &values[at->second];
    }));
  });
}

// The department option the comparison assumes, and how it was decided.
struct DepartmentDecision {
  bool used = false;
  std::string how;                   // after "sì"/"no" on the report line, "" or " (...)"
  std::vector<std::string> details;  // further lines
};

// Everything of a comparison plan that the reading of either side depends on, as text:
// two plans with the same shape read and compare the same way.
std::string PlanShape(const std::vector<Comparison>& plan) {
  std::string shape;
  const auto add = [&shape](const std::string& text) {
    shape += std::to_string(text.size()) + ":" + text;
  };
  for (const Comparison& c : plan) {
    add(c.section ? c.section->name : "-");
    add(std::to_string(static_cast<int>(c.derivation)) + (c.editedInPlace ? "e" : "-"));
    add(c.title);
    add(c.from);
    for (const auto* columns : {&c.keyColumns, &c.columns}) {
      add(std::to_string(columns->size()));
      for (const ComparedColumn& column : *columns) {
        add(column.name);
        add(column.expression);
        add(std::to_string(static_cast<int>(column.kind)) + (column.blankPadded ? "b" : "-"));
      }
    }
    for (const auto* texts : {&c.notCompared, &c.ownForm, &c.emptiedTables, &c.restartedForEmptiedTables}) {
      add(std::to_string(texts->size()));
      for (const std::string& text : *texts) add(text);
    }
  }
  return shape;
}

// What one pass over an archive leaves for the comparison with its target.
struct ArchiveSide {
  std::int32_t archiveVersion = 0;
  DepartmentDecision department;
  std::string planShape;          // of the plan as made, before the pass
  std::vector<Comparison> plan;   // as the pass left it (the row edited in place drops columns)
  std::vector<RecordDigest> expected;
  std::map<std::string, std::int64_t> dropped;
  std::optional<extractor::RecordCensus> census;  // taken when asked, after the pass
  // Per comparison of plan, its target rows read after the import committed them (when
  // they were).
  std::vector<std::optional<CommittedReading>> committed;
};

// Thrown from inside the archive's pass when its reading is no longer wanted.
struct ReadingStopped {};

class CompanyReconciliation {
 public:
  // scratchFolder: where the private copy of the Kaltro database is read (with its
  // trailing separator).
  CompanyReconciliation(const CompanyTarget& target, const VerifyRequest& request, platform::UiPort& ui,
                        std::string scratchFolder)
      : company_(target), request_(request), ui_(ui), scratch_(std::move(scratchFolder)) {}

  // Appends the company's lines to report and its figures to result; returns the titles
  // of differing comparisons. ahead: the archive side read before, used when the
  // target's plan is the one it was read with. used: counts the company when it took the
  // archive side from ahead. takenFromCommits: counts the comparisons whose target rows
  // it took from ahead's readings after the import's commits.
  std::vector<std::string> run(std::string& report, VerifyResult& result, ArchiveSide* ahead = nullptr,
                               int* used = nullptr, int* takenFromCommits = nullptr);

  // The archive side alone, with the plan of target (the target as it stood before an
  // import); the department option must be told by the request. Stops with
  // ReadingStopped once *stop is set. takeCensus: the archive's record census too, from
  // the tables the pass loaded.
  ArchiveSide readArchiveSide(std::unique_ptr<TargetDatabase> target, const std::atomic<bool>& stop,
                              bool takeCensus);

 private:
  void tapArchive(const ExpectedRecords::Sink& sink, std::map<std::string, std::int64_t>* dropped);
  void readJournalLinks(const Comparison& comparison, const std::function<void(const ComparedRecord&)>& sink);
  void readTarget(std::size_t c, const std::function<void(const ComparedRecord&)>& sink);
  void readTargetsOnTwoAttachments(std::vector<std::size_t> wanted, std::vector<std::size_t> ownAttachment,
                                   const std::vector<RecordDigest>& expected, std::vector<RecordDigest>& target,
                                   std::vector<std::optional<CommittedReading>>* committed = nullptr,
                                   int* takenFromCommits = nullptr);
  DepartmentDecision decideDepartment();

  const CompanyTarget& company_;
  const VerifyRequest& request_;
  platform::UiPort& ui_;
  std::string scratch_;
  std::unique_ptr<TargetDatabase> target_;
  std::unique_ptr<legacy_archive::Archive> archive_;
  std::vector<Comparison> plan_;
  ImportSettings settings_;
};

// One pass of the section writers over the archive, writing nothing: every record as
// the writer hands it over, turned into the comparisons' records.
void CompanyReconciliation::tapArchive(const ExpectedRecords::Sink& sink,
                                       std::map<std::string, std::int64_t>* dropped) {
  ExpectedRecords expected(plan_, settings_, sink);
  extractor::ExportDriver(ui_, extractor::ExportOptions{}).tapArchive(*archive_, expected);
  if (dropped) *dropped = expected.dropped();
}

void CompanyReconciliation::readTarget(std::size_t c, const std::function<void(const ComparedRecord&)>& sink) {
  if (plan_[c].derivation == Derivation::JournalLinks) readJournalLinks(plan_[c], sink);
  else ReadTargetRecords(*target_, plan_[c], sink);
}

// Per journal header of the target with a movement: that movement's entry and link
// number as the archive holds them (the link number never reached Kaltro). The target's
// headers and the archive's exported movements are both read in movement order, so one
// pass over each pairs them.
void CompanyReconciliation::readJournalLinks(const Comparison& comparison,
                                             const std::function<void(const ComparedRecord&)>& sink) {
  namespace catalogue = exportfile::catalogue;
  namespace rules = exportfile::rules;
  const catalogue::SectionSpec& movements = *catalogue::findSection("PrimanotaMovimenti");
  const catalogue::ValueLine* idLine = &movements.lines[movements.lineWithRole(catalogue::LineRole::MovementId)];
  const catalogue::ValueLine* linkLine = &movements.lines[movements.lineWithRole(catalogue::LineRole::MovementLink)];
  const catalogue::ValueLine* entryLine = nullptr;
  for (const catalogue::ValueLine& line : movements.lines)
    if (line.targetColumn == "ID_PRIMANOTA") entryLine = &line;

  auto rows = archive_->openQuery(movements.legacyQuery + " ORDER BY PrimanotaMovimenti." + idLine->archiveField);
  const auto movementId = [&]() {
    return static_cast<std::int64_t>(rules::integer(rows->field(idLine->archiveField)));
  };
  target_->select({"T.ID_TESTATA", "T.ID_MOVIMENTO"}, comparison.from,
                  {{ComparedValue::Kind::Integer}, {ComparedValue::Kind::Integer}},
                  [&](const std::vector<ComparedValue>& values) {
                    const std::int64_t wanted = values[1].integer;
                    while (!rows->eof() && movementId() < wanted) rows->moveNext();
                    ImportedRow linked = {{"ID_TESTATA", values[0]}};
                    if (!rows->eof() && movementId() == wanted) {
                      if (auto entry = rules::integerOrNull(rows->field(entryLine->archiveField)))
                        linked.emplace_back(kLinkedEntry, ComparedValue::ofInteger(*entry));
                      if (auto link = rules::integerOrNull(rows->field(linkLine->archiveField)))
                        linked.emplace_back(kLinkedNumber, ComparedValue::ofInteger(*link));
                    }
                    sink(makeRecord(comparison, [&](const std::string& n) { return findColumn(linked, n); }));
                  });
  rows->close();
}

// With the archive side already read, nothing else keeps the second processor busy: the
// comparisons are shared between this thread and another one, each on its own attachment
// to the private copy, the biggest first (by the archive's records times the columns) so
// that neither waits long for the other at the end. ownAttachment: comparisons that only
// this thread may read (they need the archive or the first attachment), read first while
// the other thread starts on the biggest. committed: the readings made after the import's
// commits; this thread checks theirs first, and reads again those whose rows changed.
void CompanyReconciliation::readTargetsOnTwoAttachments(std::vector<std::size_t> wanted,
                                                        std::vector<std::size_t> ownAttachment,
                                                        const std::vector<RecordDigest>& expected,
                                                        std::vector<RecordDigest>& target,
                                                        std::vector<std::optional<CommittedReading>>* committed,
                                                        int* takenFromCommits) {
  std::vector<std::size_t> stamped;
  if (committed) {
    std::vector<std::size_t> unread;
    for (std::size_t c : wanted) (c < committed->size() && (*committed)[c] ? stamped : unread).push_back(c);
    wanted = std::move(unread);
  }
  const auto weight = [&](std::size_t c) {
    return expected[c].records() * static_cast<std::int64_t>(plan_[c].columns.size() + plan_[c].keyColumns.size());
  };
  std::stable_sort(wanted.begin(), wanted.end(), [&](std::size_t a, std::size_t b) { return weight(a) > weight(b); });
  ui_.statusText("Verifica: lettura del database Kaltro");
  const std::size_t steps = wanted.size() + ownAttachment.size() + stamped.size();
  ui_.progressRange(static_cast<long>(steps));
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  std::atomic<bool> failed{false};
  // Each reader fills only the digests of the comparisons it took.
  const auto readOn = [&](TargetDatabase& database, bool tellsProgress) {
    for (std::size_t at; !failed.load() && (at = next.fetch_add(1)) < wanted.size();) {
      const std::size_t c = wanted[at];
      ReadTargetRecords(database, plan_[c], [&](const ComparedRecord& record) { target[c].add(record); });
      const std::size_t finished = done.fetch_add(1) + 1;
      if (tellsProgress) ui_.progressValue(static_cast<long>(finished));
    }
  };
  // Attached here: the login comes from the configuration store, read on this thread.
  std::unique_ptr<TargetDatabase> second = target_->secondReader();
  std::exception_ptr secondError;
  std::thread secondThread([&] {
    try {
      readOn(*second, false);
    } catch (...) {
      secondError = std::current_exception();
      failed = true;
    }
  });
  try {
    for (std::size_t c : stamped) {
      if (failed.load()) break;
      CommittedReading& reading = *(*committed)[c];
      if (StampRows(*target_, plan_[c]) == reading.stamp) {
        target[c] = std::move(reading.digest);
        if (takenFromCommits) ++*takenFromCommits;
      } else {
        readTarget(c, [&](const ComparedRecord& record) { target[c].add(record); });
      }
      ui_.progressValue(static_cast<long>(done.fetch_add(1) + 1));
    }
    for (std::size_t c : ownAttachment) {
      if (failed.load()) break;
      readTarget(c, [&](const ComparedRecord& record) { target[c].add(record); });
      ui_.progressValue(static_cast<long>(done.fetch_add(1) + 1));
    }
    readOn(*target_, true);
  } catch (...) {
    failed = true;
    secondThread.join();
    throw;
  }
  secondThread.join();
  if (secondError) std::rethrow_exception(secondError);
  ui_.progressValue(static_cast<long>(steps));
}

// Told: as asked, when the archive's locations allow it (the extractor asks only then).
// Not told: from the archive when it settles the question (no location can give a
// department), else from the target by majority, so that one item changed in Kaltro
// is a difference of that item instead of turning the option round.
DepartmentDecision CompanyReconciliation::decideDepartment() {
  DepartmentDecision decision;
  const bool looksLike = extractor::locationsLookLikeDepartments(*archive_);
  if (request_.departmentFromLocation) {
    decision.used = *request_.departmentFromLocation && looksLike;
    if (*request_.departmentFromLocation && !looksLike)
      decision.how = " (nessuna collocazione degli articoli ha la forma di un reparto: l'estrazione non lo propone)";
    return decision;
  }
  if (!looksLike) {
    decision.how = " (dedotto dall'archivio: nessuna collocazione degli articoli ha la forma di un reparto)";
    return decision;
  }
  const exportfile::catalogue::SectionSpec& items = *exportfile::catalogue::findSection("Magazzino");
  const exportfile::catalogue::ValueLine& location =
      items.lines[items.lineWithRole(exportfile::catalogue::LineRole::LocationDepartment)];
  std::int64_t withDepartment = 0;
  auto rows = archive_->openQuery("SELECT " + location.archiveField + " FROM Magazzino");
  for (; !rows->eof(); rows->moveNext()) {
    const std::string text = exportfile::rules::lineText(rows->field(location.archiveField), false);
    if (importer::DepartmentOfLocation(text, true) != 0) ++withDepartment;
  }
  rows->close();
  if (withDepartment == 0) {
    decision.how = " (dedotto dall'archivio: nessuna collocazione dà un reparto da 1 a 20, la scelta non cambia nulla)";
    return decision;
  }
  const std::int64_t inTarget = target_->scalar("SELECT COUNT(*) FROM MAGAZZINO WHERE REPARTO <> 0");
  decision.used = 2 * inTarget > withDepartment;
  decision.how = " (dedotto dal database Kaltro)";
  decision.details.push_back(
      "articoli con un reparto nella collocazione dell'archivio: " + std::to_string(withDepartment) +
      "; articoli con un reparto in Kaltro: " + std::to_string(inTarget));
  if (inTarget != (decision.used ? withDepartment : 0))
    decision.details.push_back("gli articoli che non seguono questa scelta sono nominati sotto Magazzino -> MAGAZZINO");
  return decision;
}

std::vector<std::string> CompanyReconciliation::run(std::string& report, VerifyResult& result, ArchiveSide* ahead,
                                                    int* used, int* takenFromCommits) {
  target_ = request_.readTargetInPlace ? TargetDatabase::inPlace(company_.databaseFile)
                                       : std::make_unique<TargetDatabase>(company_.databaseFile, scratch_);
  settings_.archiveVersion = target_->archiveVersion();
  ui_.statusText("Verifica: lettura dell'archivio " + company_.company.archivePath);
  archive_ = legacy_archive::Archive::open(company_.company.archivePath);
  DepartmentDecision department;
  std::vector<RecordDigest> expected;
  std::map<std::string, std::int64_t> dropped;
  std::vector<std::optional<CommittedReading>> committed;
  bool readAhead = false;
  // Read ahead only with the option told, which the archive alone then decides.
  if (ahead && ahead->archiveVersion == settings_.archiveVersion && request_.departmentFromLocation) {
    department = ahead->department;
    settings_.departmentFromLocation = department.used;
    plan_ = PlanComparisons(*target_, settings_.archiveVersion);
    if (PlanShape(plan_) == ahead->planShape) {
      plan_ = std::move(ahead->plan);
      expected = std::move(ahead->expected);
      dropped = std::move(ahead->dropped);
      committed = std::move(ahead->committed);
      readAhead = true;
      if (used) ++*used;
    }
  }
  if (!readAhead) {
    department = decideDepartment();
    settings_.departmentFromLocation = department.used;
    plan_ = PlanComparisons(*target_, settings_.archiveVersion);
  }

  // The target tables are read while the archive is read: the two sides are
  // independent, and each keeps one processor busy. The row edited in place loses the
  // columns its record leaves unset during the archive's pass, so it is read after it,
  // and so are the journal links, which need the archive.
  const auto readAfter = [](const Comparison& c) {
    return c.editedInPlace || c.derivation == Derivation::JournalLinks;
  };
  std::vector<RecordDigest> target(plan_.size());
  if (readAhead) {
    // The archive's pass is behind us: what is read after it goes with the rest.
    std::vector<std::size_t> wanted;
    std::vector<std::size_t> after;
    for (std::size_t c = 0; c < plan_.size(); ++c) (readAfter(plan_[c]) ? after : wanted).push_back(c);
    readTargetsOnTwoAttachments(wanted, after, expected, target, &committed, takenFromCommits);
  }
  std::exception_ptr targetError;
  std::thread targetReader([&] {
    if (readAhead) return;
    try {
      for (std::size_t c = 0; c < plan_.size(); ++c) {
        if (readAfter(plan_[c])) continue;
        ReadTargetRecords(*target_, plan_[c], [&](const ComparedRecord& record) { target[c].add(record); });
      }
    } catch (...) { targetError = std::current_exception(); }
  });
  struct JoinOnExit {
    std::thread& thread;
    ~JoinOnExit() {
      if (thread.joinable()) thread.join();
    }
  } join{targetReader};

  if (!readAhead) {
    const long total = extractor::totalRecordCount(*archive_);
    ui_.progressRange(total);
    expected.assign(plan_.size(), RecordDigest());
    std::int64_t compared = 0;
    tapArchive(
        [&](std::size_t c, const ComparedRecord& record) {
          expected[c].add(record);
          if (++compared % kProgressStep == 0)
            ui_.progressValue(static_cast<long>(std::min<std::int64_t>(compared, total)));
        },
        &dropped);
    ui_.progressValue(total);
    ui_.statusText("Verifica: lettura del database Kaltro");
  }
  targetReader.join();
  if (targetError) std::rethrow_exception(targetError);
  if (!readAhead) {
    for (std::size_t c = 0; c < plan_.size(); ++c) {
      if (readAfter(plan_[c])) readTarget(c, [&](const ComparedRecord& record) { target[c].add(record); });
    }
  }

  // Second reading, of the differing share only.
  std::map<std::size_t, RecordDifferences> differences;
  std::set<std::size_t> unexamined;  // comparisons with differing records not read again
  for (std::size_t c = 0; c < plan_.size(); ++c) {
    const std::vector<std::size_t> buckets = expected[c].differingBuckets(target[c]);
    if (buckets.empty()) continue;
    const std::set<std::size_t> examined(buckets.begin(), buckets.begin() + std::min(buckets.size(), kBucketsExamined));
    differences.emplace(c, RecordDifferences(examined));
    if (buckets.size() > examined.size()) unexamined.insert(c);
  }
  if (!differences.empty()) {
    ui_.statusText("Verifica: ricerca dei record che differiscono");
    // The plan's row edited in place dropped its unset columns during the first pass:
    // the second one sees the same plan.
    tapArchive(
        [&](std::size_t c, const ComparedRecord& record) {
          const auto found = differences.find(c);
          if (found != differences.end()) found->second.addExpected(record);
        },
        nullptr);
    for (auto& [c, collected] : differences) {
      RecordDifferences& into = collected;
      readTarget(c, [&](const ComparedRecord& record) { into.addTarget(record); });
    }
  }
  std::optional<extractor::RecordCensus> census;
  if (request_.recordCensus) {
    ui_.statusText("Verifica: censimento dei record dell'archivio");
    census = extractor::takeRecordCensus(*archive_);
  }
  archive_->close();

  report += "Database: " + company_.databaseFile + "\n";
  report += "Versione degli archivi Kaltro: " + std::to_string(settings_.archiveVersion) +
            " (MVER00 del database Kaltro: decide quali colonne e tabelle l'importazione imposta o svuota)\n";
  report += std::string("Reparti dalla collocazione degli articoli: ") + (department.used ? "sì" : "no") +
            department.how + "\n";
  for (const std::string& detail : department.details) report += "  " + detail + "\n";
  std::vector<std::string> differing;
  for (std::size_t c = 0; c < plan_.size(); ++c) {
    const Comparison& comparison = plan_[c];
    const auto found = differences.find(c);
    const bool agrees = found == differences.end();
    std::string line =
        "  " + comparison.title + ": " + Counted(expected[c].records(), "record", "record") + " nell'archivio, " +
        Counted(target[c].records(), "riga", "righe") + " in Kaltro, " +
        Counted(static_cast<std::int64_t>(comparison.columns.size()), "colonna confrontata", "colonne confrontate");
    if (comparison.derivation == Derivation::SectionRows) {
      const auto d = dropped.find(comparison.section->name);
      if (d != dropped.end()) line += ", " + std::to_string(d->second) + " record esclusi dall'importazione";
    }
    line += agrees ? ": concordano\n" : ": DIFFERISCONO\n";
    report += line;
    ++result.comparisons;
    if (agrees) ++result.comparisonsAgreeing;
    if (comparison.derivation == Derivation::SectionRows) result.recordsCompared += expected[c].records();
    if (!agrees) {
      differing.push_back(comparison.title);
      std::vector<std::string> named = found->second.describe(comparison, kDifferencesShown);
      if (named.empty()) named.push_back("somme o conteggi diversi, senza un record che lo spieghi da solo");
      if (named.size() == kDifferencesShown || unexamined.count(c) != 0)
        named.push_back("(ci sono altre differenze: qui le prime chiavi di una parte dei record)");
      for (const std::string& difference : named) report += "      " + difference + "\n";
      if (result.firstDifferences.size() < kFirstDifferencesTold) {
        std::string told = (company_.company.code.empty() ? "" : company_.company.code + ": ") + comparison.title;
        for (std::size_t n = 0; n < named.size() && n < 3; ++n) told += "\n    " + named[n];
        result.firstDifferences.push_back(told);
      }
      std::vector<std::string> names;
      for (const ComparedColumn& column : comparison.columns) names.push_back(column.name);
      for (const std::string& sum : differingSums(expected[c], target[c], names, kDifferencesShown))
        report += "      somma di " + sum + "\n";
    }
    for (const std::string& form : comparison.ownForm) report += "      confrontato nella sua forma: " + form + "\n";
    for (const std::string& left : comparison.notCompared) report += "      non confrontato: " + left + "\n";
  }
  if (census) {
    report += extractor::censusText(*census);
    // Records the queries drop (or double) for a reason no census rule names are
    // missing from both sides of the comparisons above: only the census sees them.
    for (const extractor::SectionCensus& section : census->sections) {
      if (section.unexplained() != 0) differing.push_back("censimento di " + section.section->name);
    }
  }
  return differing;
}

ArchiveSide CompanyReconciliation::readArchiveSide(std::unique_ptr<TargetDatabase> target,
                                                   const std::atomic<bool>& stop, bool takeCensus) {
  target_ = std::move(target);
  ArchiveSide side;
  side.archiveVersion = settings_.archiveVersion = target_->archiveVersion();
  archive_ = legacy_archive::Archive::open(company_.company.archivePath);
  side.department = decideDepartment();
  settings_.departmentFromLocation = side.department.used;
  plan_ = PlanComparisons(*target_, settings_.archiveVersion);
  side.planShape = PlanShape(plan_);
  target_.reset();
  side.expected.assign(plan_.size(), RecordDigest());
  tapArchive(
      [&](std::size_t c, const ComparedRecord& record) {
        if (stop.load(std::memory_order_relaxed)) throw ReadingStopped{};
        side.expected[c].add(record);
      },
      &side.dropped);
  if (takeCensus && !stop.load()) side.census = extractor::takeRecordCensus(*archive_);
  archive_->close();
  side.plan = plan_;
  return side;
}

}  // namespace

struct ArchiveReadAhead::State {
  VerifyRequest request;
  LegacyArchives archives;
  std::function<void()> alongside;
  bool takeCensus = false;
  std::atomic<bool> stop{false};
  std::optional<CompanyTarget> company;                    // set when the archive is read ahead
  std::unique_ptr<platform::ScratchFolder> scratch;        // holds the target's copy
  std::unique_ptr<TargetDatabase> target;                  // the target before the import
  std::optional<ArchiveSide> side;                         // set when the reading ended well
  // The readings after the import's commits (ArchiveReadAhead::committed).
  importer::ConnectionSettings login;  // read on the caller's thread
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> pending;  // sections committed and not read yet
  int told = 0;                      // calls of committed() taken
  int handled = 0;                   // of them, read (or dropped)
  bool threadEnded = false;
  std::atomic<bool> importEnded{false};

  // Reads, on this object's thread, the comparisons of the sections committed, as
  // they are told, until the import ends.
  void readCommittedSections();
  void readCommittedComparisons(const std::set<std::string>& sections);
};

void ArchiveReadAhead::State::readCommittedSections() {
  for (;;) {
    std::vector<std::string> sections;
    int taken = 0;
    {
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait(lock, [&] { return !pending.empty() || importEnded.load() || stop.load(); });
      if (importEnded.load() || stop.load()) return;
      sections.swap(pending);
      taken = told - handled;
    }
    try {
      readCommittedComparisons(std::set<std::string>(sections.begin(), sections.end()));
    } catch (...) {
      // Stopped by the import's end, or failed: the reconciliation reads these itself.
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      handled += taken;
    }
    changed.notify_all();
  }
}

void ArchiveReadAhead::State::readCommittedComparisons(const std::set<std::string>& sections) {
  ArchiveSide& read = *side;
  read.committed.resize(read.plan.size());
  // A new attachment, so that its snapshot begins after the commit.
  const std::unique_ptr<TargetDatabase> target = TargetDatabase::inPlace(company->databaseFile, login);
  for (std::size_t c = 0; c < read.plan.size(); ++c) {
    const Comparison& comparison = read.plan[c];
    if (read.committed[c] || !ReadableOnceCommitted(comparison) || sections.count(comparison.section->name) == 0)
      continue;
    CommittedReading reading;
    ReadTargetRecords(*target, comparison, [&](const ComparedRecord& record) {
      if (importEnded.load(std::memory_order_relaxed) || stop.load(std::memory_order_relaxed))
        throw ReadingStopped{};
      reading.digest.add(record);
    });
    reading.stamp = StampRows(*target, comparison);
    read.committed[c] = std::move(reading);
  }
}

ArchiveReadAhead::ArchiveReadAhead(const VerifyRequest& request, const LegacyArchives& archives,
                                   std::function<void()> alongside, bool takeCensus)
    : state_(std::make_unique<State>()) {
  State& state = *state_;
  state.request = request;
  state.archives = archives;
  state.alongside = std::move(alongside);
  state.takeCensus = takeCensus;
  if (request.readTargetInPlace) state.login = importer::ConnectionSettingsFromKaltroStore();
  const std::string file = platform::KaltroInstallation(request.kaltroFolder).singleDatabase();
  if (archives.outcome == extractor::ExtractionOutcome::Exported && !archives.multiCompany &&
      archives.companies.size() == 1 && request.departmentFromLocation && FileExists(file)) {
    try {
      // Copied here, before the import writes it; whatever fails leaves the reading to
      // the reconciliation.
      state.scratch = std::make_unique<platform::ScratchFolder>("migra_dunvex_verifica");
      state.target = std::make_unique<TargetDatabase>(file, state.scratch->path());
      state.company = CompanyTarget{archives.companies.front(), file};
    } catch (...) {
      state.target.reset();
      state.scratch.reset();
    }
  }
  thread_ = std::thread([&state] {
    if (state.company) {
      try {
        platform::SilentUiPort silent;
        CompanyReconciliation reading(*state.company, state.request, silent, state.scratch->path());
        state.side = reading.readArchiveSide(std::move(state.target), state.stop, state.takeCensus);
      } catch (...) {
        state.side.reset();
      }
      state.target.reset();
      state.scratch.reset();
    }
    if (state.alongside && !state.stop.load()) {
      try {
        state.alongside();
      } catch (...) {
      }
    }
    if (state.side && state.company && state.request.readTargetInPlace) state.readCommittedSections();
    {
      std::lock_guard<std::mutex> lock(state.mutex);
      state.threadEnded = true;
    }
    state.changed.notify_all();
  });
}

ArchiveReadAhead::~ArchiveReadAhead() {
  state_->stop = true;
  wait();
}

void ArchiveReadAhead::committed(const std::string& databaseFile, const std::vector<std::string>& sections) {
  State& state = *state_;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.threadEnded || !state.company || state.company->databaseFile != databaseFile) return;
    state.pending.insert(state.pending.end(), sections.begin(), sections.end());
    ++state.told;
  }
  state.changed.notify_all();
}

void ArchiveReadAhead::readCommitted() {
  State& state = *state_;
  std::unique_lock<std::mutex> lock(state.mutex);
  state.changed.wait(lock, [&] { return state.threadEnded || state.handled == state.told; });
}

std::optional<extractor::RecordCensus> ArchiveReadAhead::takeCensus(const std::string& archivePath) {
  wait();
  if (!state_->side || !state_->company || state_->company->company.archivePath != archivePath) return std::nullopt;
  std::optional<extractor::RecordCensus> census = std::move(state_->side->census);
  state_->side->census.reset();
  return census;
}

void ArchiveReadAhead::wait() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->importEnded = true;
  }
  state_->changed.notify_all();
  if (thread_.joinable()) thread_.join();
}

VerifyResult runReconciliation(const VerifyRequest& request, platform::UiPort& ui, ArchiveReadAhead* ahead) {
  VerifyResult result;
  LegacyArchives archives;
  if (ahead) {
    ahead->wait();
    archives = ahead->state_->archives;
  }
  try {
    if (!ahead) archives = findLegacyArchives(request.legacyFolder, request.multiCompanyRequest);
  } catch (const extractor::ExtractionRefused& refused) {
    result.couldNotRun = true;
    result.report = std::string(refused.what()) + "\n";
    return result;
  }
  if (archives.outcome != extractor::ExtractionOutcome::Exported) {
    result.couldNotRun = true;
    result.report = extractor::outcomeMessage(archives.outcome) + "\n";
    return result;
  }

  // Every target is looked at before the first archive is read: a missing one ends the
  // reconciliation at once.
  const platform::KaltroInstallation installation(request.kaltroFolder);
  std::vector<CompanyTarget> companies;
  for (const LegacyCompany& company : archives.companies) {
    const std::string file =
        archives.multiCompany ? installation.companyDatabase(company.code) : installation.singleDatabase();
    if (!FileExists(file)) {
      result.couldNotRun = true;
      result.targetUnreadable = true;
      result.report = "Il database Kaltro " + file + " non esiste: non c'è nulla da confrontare.\n";
      return result;
    }
    companies.push_back({company, file});
  }

  // The Kaltro databases are read from private copies here: even a read-only attachment
  // rewrites a database's header.
  platform::ScratchFolder scratch("migra_dunvex_verifica");
  std::string report;
  std::vector<std::string> differing;
  for (const CompanyTarget& company : companies) {
    if (archives.multiCompany) report += "Azienda: " + company.company.code + "\n";
    CompanyReconciliation reconciliation(company, request, ui, scratch.path());
    ArchiveSide* side = nullptr;
    if (ahead && ahead->state_->side && ahead->state_->company &&
        ahead->state_->company->databaseFile == company.databaseFile &&
        ahead->state_->company->company.archivePath == company.company.archivePath)
      side = &*ahead->state_->side;
    try {
      const std::vector<std::string> titles =
          reconciliation.run(report, result, side, ahead ? &ahead->used_ : nullptr,
                             ahead ? &ahead->takenFromCommits_ : nullptr);
      // What was read ahead is spent (taken, not copied): another reconciliation reads the archive.
      if (side) ahead->state_->side.reset();
      for (const std::string& title : titles)
        differing.push_back(archives.multiCompany ? company.company.code + ": " + title : title);
    } catch (const fbclient::Exception&) {
      result.couldNotRun = true;
      if (const std::string full = importer::DiskFullMessage(std::current_exception()); !full.empty()) {
        result.targetUnreadable = true;
        result.report = report + full + "\n";
        return result;
      }
      result.targetUnreadable = true;
      result.report = report + "Impossibile leggere il database Kaltro " + company.databaseFile + ":\n" +
                      importer::DescribeException(std::current_exception()) + "\n";
      return result;
    } catch (const PrivateCopyError& error) {
      result.couldNotRun = true;
      result.targetUnreadable = true;
      result.report = report + error.what() + "\n";
      return result;
    } catch (const extractor::ExtractionRefused& refused) {
      result.couldNotRun = true;
      result.report = report + refused.what() + "\n";
      return result;
    } catch (...) {
      result.couldNotRun = true;
      // A full disk under the reconciliation's own files is no fault of the archive.
      if (const std::string full = importer::DiskFullMessage(std::current_exception()); !full.empty()) {
        result.report = report + full + "\n";
        return result;
      }
      result.report = report + "Impossibile leggere l'archivio " + company.company.archivePath + ":\n" +
                      extractor::unexpectedErrorMessage(std::current_exception()) + "\n";
      return result;
    }
  }
  if (archives.multiCompany)
    report += std::string("Non confrontato: il registro delle aziende (") +
              platform::KaltroInstallation::kCompanyRegister + "), che l'importazione compila dai codici.\n";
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

std::string reconciliationSummary(const VerifyResult& result) {
  return "Riconciliazione: tutti i " + std::to_string(result.recordsCompared) +
         " record dell'archivio sono in Kaltro, " + std::to_string(result.comparisonsAgreeing) +
         " confronti concordano";
}

std::string reconciliationProblem(const VerifyResult& result, const std::string& recordPath) {
  std::string text;
  if (result.couldNotRun) {
    text = "La riconciliazione dell'archivio Dunvex con Kaltro non è stata eseguita:\n" + result.report;
  } else {
    text = "La riconciliazione ha trovato differenze tra l'archivio Dunvex e Kaltro (" +
           std::to_string(result.comparisons - result.comparisonsAgreeing) + " confronti su " +
           std::to_string(result.comparisons) + "). Le prime:\n";
    for (const std::string& difference : result.firstDifferences) text += "  " + difference + "\n";
  }
  if (!recordPath.empty()) text += "\nIl resoconto completo è nel verbale della migrazione:\n" + recordPath;
  return text;
}

}  // namespace migration_check
