/*
 * Turns the per-section summaries of an import run into the printed report and decides the row
 * check. PrintMigrationReport prints one line per section under a heading per database, then the
 * totals, the transaction outcomes when the run stopped, the replaced characters and cut notes,
 * then the mismatches from FindMismatches (or no check at all for a stopped run), and last the
 * archive accounts. RowsMatchRecordsByDesign reads each section's catalogue entry to decide which
 * sections are checked and which get an asterisk. ReportStoppedRun rolls back the open transaction
 * before reading the run's transaction list and printing. TransactionTitle names a transaction by
 * the first and last catalogue sections of its group.
 */
#include "cli/migration_report.h"

#include "exportfile/section_catalogue.h"
#include "importer/core/import_run.h"
#include "importer/core/migration.h"

namespace cli {

namespace {
using exportfile::catalogue::SectionHook;
using importer::RunTransaction;

// The databases of a run in the order the run reached them.
std::vector<std::string> DatabasesInRunOrder(const std::vector<importer::SectionSummary>& summaries,
                                             const std::vector<RunTransaction>& transactions) {
  // Duplicates are dropped by a linear search that keeps the first appearance, transactions first;
  // e.g. transactions on A and B and summaries on A and C give A, B, C.
  std::vector<std::string> databases;
  auto add = [&databases](const std::string& database) {
    for (const std::string& known : databases)
      if (known == database) return;
    databases.push_back(database);
  };
  for (const RunTransaction& t : transactions) add(t.databaseFile);
  for (const importer::SectionSummary& s : summaries) add(s.databaseFile);
  return databases;
}

void PrintTransactions(std::FILE* out, const std::vector<importer::SectionSummary>& summaries,
                       const std::vector<RunTransaction>& transactions) {
  for (const std::string& database : DatabasesInRunOrder(summaries, transactions)) {
    std::fprintf(out, "Transazioni di %s:\n", database.c_str());
    // Every number in the range is printed, so a transaction the run never began reads "non
    // eseguita"; if several entries share database and number, the last one in transactions
    // decides.
    for (int number = RunTransaction::kMasterData; number <= RunTransaction::kIndexStatistics; ++number) {
      const char* outcome = "non eseguita";
      for (const RunTransaction& t : transactions) {
        if (t.databaseFile == database && t.number == number)
          outcome = t.committed ? "confermata" : "annullata (rollback)";
      }
      std::fprintf(out, "  %s: %s\n", TransactionTitle(number).c_str(), outcome);
    }
  }
}

void PrintArchiveAccounts(std::FILE* out, const std::vector<ArchiveAccount>& archives) {
  for (const ArchiveAccount& archive : archives) {
    std::fprintf(out, "Archivio: %s\n", archive.archivePath.c_str());
    // With no changes the header reads "...: nessuno" and nothing follows; otherwise it ends at
    // the colon and ruleChanges is printed as it is, carrying its own line ends.
    std::fprintf(out, "Valori cambiati dalle regole dell'importazione:%s\n%s",
                 archive.ruleChanges.empty() ? " nessuno" : "", archive.ruleChanges.c_str());
    std::fputs(extractor::censusText(archive.census).c_str(), out);
  }
}

}  // namespace

bool RowsMatchRecordsByDesign(const std::string& section) {
  const exportfile::catalogue::SectionSpec* spec = exportfile::catalogue::findSection(section);
  // A name outside the catalogue is checked as one row per record.
  if (spec == nullptr) return true;
  if (spec->editsSingleRow) return false;  // DatiAzienda: the existing row is edited
  switch (spec->hook) {
    case SectionHook::PianoConti:        // one description row per account and fiscal year
    case SectionHook::LinkAgentiCliFor:  // UPDATEs of customers already imported
    case SectionHook::ProgrDocumenti:    // "B_"/"F_" dropped, their counters rebuilt
    case SectionHook::DatiAzienda:
      return false;
    default:
      return true;
  }
}

std::vector<SectionMismatch> FindMismatches(const std::vector<importer::SectionSummary>& summaries) {
  std::vector<SectionMismatch> mismatches;
  for (const importer::SectionSummary& s : summaries) {
    // Sections that differ by design are never reported, whatever their figures.
    if (!RowsMatchRecordsByDesign(s.section) || s.recordsInFile == s.rowsWritten) continue;
    mismatches.push_back(SectionMismatch{s.databaseFile, s.section, s.recordsInFile, s.rowsWritten});
  }
  return mismatches;
}

std::string TransactionTitle(int number) {
  const std::string title = "Transazione " + std::to_string(number);
  using exportfile::catalogue::RunGroup;
  RunGroup group;
  switch (number) {
    case RunTransaction::kMasterData: group = RunGroup::MasterData; break;
    case RunTransaction::kWarehouse: group = RunGroup::Warehouse; break;
    case RunTransaction::kDocuments: group = RunGroup::Documents; break;
    case RunTransaction::kAccounting: group = RunGroup::Accounting; break;
    // Index statistics have no catalogue group, so they get fixed text; any other number outside
    // the known ones gets the bare title.
    case RunTransaction::kIndexStatistics: return title + " (statistiche degli indici)";
    default: return title;
  }
  const std::vector<std::string>& sections = exportfile::catalogue::sectionsOf(group);
  // Needs each group to hold at least one section, since front() and back() of an empty vector are
  // undefined.
  return title + " (da " + sections.front() + " a " + sections.back() + ")";
}

std::vector<SectionMismatch> PrintMigrationReport(std::FILE* out, const std::vector<importer::SectionSummary>& summaries,
                                                  const ReportExtras& extras) {
  const bool stopped = extras.stoppedRunTransactions.has_value();
  std::string database;
  long records = 0, rows = 0, rowsRolledBack = 0, memosCut = 0;
  double seconds = 0;
  for (const importer::SectionSummary& s : summaries) {
    // A multi-company run goes through several databases: each gets its own heading.
    if (s.databaseFile != database) {
      database = s.databaseFile;
      std::fprintf(out, "%s\n", database.c_str());
    }
    // Rows of a transaction that was rolled back are not in the database.
    const bool kept = !stopped || s.committed;
    std::fprintf(out, "  %-26s %9ld record nel file %9ld righe %s %9.3f s%s\n", s.section.c_str(),
                 s.recordsInFile, s.rowsWritten, kept ? "scritte" : "annullate", s.seconds,
                 RowsMatchRecordsByDesign(s.section) ? "" : " *");
    records += s.recordsInFile;
    (kept ? rows : rowsRolledBack) += s.rowsWritten;
    seconds += s.seconds;
    if (kept) memosCut += s.memosCut;
  }
  // Only a stopped run has a rolled-back total, so the column appears just then.
  if (stopped) {
    std::fprintf(out, "Totale: %zu sezioni, %ld record nel file, %ld righe scritte, %ld righe annullate, %.3f s\n",
                 summaries.size(), records, rows, rowsRolledBack, seconds);
  } else {
    std::fprintf(out, "Totale: %zu sezioni, %ld record nel file, %ld righe scritte, %.3f s\n", summaries.size(),
                 records, rows, seconds);
  }
  std::fprintf(out, "(* righe diverse dai record per costruzione: descrizioni aggiunte, record saltati o aggiornati)\n");
  if (stopped) PrintTransactions(out, summaries, *extras.stoppedRunTransactions);
  if (extras.replacedCharacters)
    std::fprintf(out, "Caratteri non rappresentabili in Windows-1252 scritti come \"?\": %ld\n",
                 *extras.replacedCharacters);
  std::fprintf(out, "Note troncate a 998 caratteri: %ld\n", memosCut);

  // A stopped run ends here with an empty list, so the caller never sees a mismatch; the archive
  // accounts are still printed.
  if (stopped) {
    std::fprintf(out, "Controllo righe non eseguito: l'importazione è stata interrotta\n");
    PrintArchiveAccounts(out, extras.archives);
    std::fflush(out);
    return {};
  }
  const std::vector<SectionMismatch> mismatches = FindMismatches(summaries);
  if (mismatches.empty()) {
    std::fprintf(out, "Controllo righe: ogni sezione ha scritto tante righe quanti record conteneva il file\n");
  } else {
    for (const SectionMismatch& m : mismatches)
      std::fprintf(out, "Controllo righe NON superato: %s (%s): %ld record nel file, %ld righe scritte\n",
                   m.section.c_str(), m.databaseFile.c_str(), m.recordsInFile, m.rowsWritten);
  }
  PrintArchiveAccounts(out, extras.archives);
  std::fflush(out);
  return mismatches;
}

void ReportStoppedRun(importer::ImportRun* run, ReportExtras extras) {
  if (run == nullptr) {
    // An empty but set list formats the report as stopped: no section lines, no database in
    // PrintTransactions, zero totals and no row check.
    extras.stoppedRunTransactions.emplace();
    PrintMigrationReport(stdout, {}, extras);
    return;
  }
  try {
    // The rollback happens before the transaction list is read; its exception is swallowed so the
    // report still prints.
    run->rollbackOpenTransaction();
  } catch (const std::exception&) {
    // A connection the error already broke: the engine drops what it held open.
  }
  // Only the transaction list is replaced; the caller's replaced characters and archives pass
  // through unchanged.
  extras.stoppedRunTransactions = run->transactions();
  PrintMigrationReport(stdout, run->sectionSummaries(), extras);
}

void PrintRestoreCopy(std::FILE* out, const importer::Migration& migration) {
  const importer::ImportRun* run = migration.importRun();
  // Nothing prints without a run or a copy folder; a non-empty restoreAdvice replaces the plain
  // line naming the folder.
  if (run == nullptr || run->restoreCopyFolder().empty()) return;
  const std::string advice = migration.restoreAdvice();
  if (advice.empty()) {
    std::fprintf(out, "Copia degli archivi Kaltro presa prima della migrazione: %s\n",
                 run->restoreCopyFolder().c_str());
  } else {
    std::fprintf(out, "%s\n", advice.c_str());
  }
  std::fflush(out);
}

}  // namespace cli
