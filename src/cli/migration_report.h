// The report printed at the end of "migra_dunvex import" and "migra_dunvex run": one
// line per section (records in the export file, rows written to the target, seconds),
// the totals, the characters the export file could not carry, the notes cut to their
// column's limit, and the row check; after a run that exported the archives itself, per
// archive the values changed by the import's rules and the record census.
//
// The row check: a section that inserts one target row per record must have written
// exactly as many rows as its file held. Sections whose figures differ by design are
// recognised by their catalogue hook (see RowsMatchRecordsByDesign) and are shown but
// not checked. A mismatch means records were lost or doubled on the way: the report
// names the section and the caller ends with kReportMismatch.
//
// A run that stopped (structure error, database error) is reported differently: the
// rows of sections whose transaction was rolled back are shown as "righe annullate" and
// left out of the rows written, the report lists per database which transactions were
// committed, rolled back or never begun, and it makes no row check (the figures of a
// stopped run say nothing about lost records).
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "extractor/core/record_census.h"
#include "importer/core/run_transaction.h"
#include "importer/core/section_summary.h"

namespace importer {
class ImportRun;
class Migration;
}

namespace cli {

// Whether a section's rows written must equal its records in the file. False for the
// sections that add rows of their own (the chart of accounts' descriptions, the rebuilt
// numbering counters), drop records (numbering counters of delivery notes and
// invoices), update existing rows (agent links, the company row); true for the others
// and for a name outside the catalogue.
bool RowsMatchRecordsByDesign(const std::string& section);

struct SectionMismatch {
  std::string databaseFile;
  std::string section;
  long recordsInFile = 0;
  long rowsWritten = 0;
};

// The sections that fail the row check, in run order.
std::vector<SectionMismatch> FindMismatches(const std::vector<importer::SectionSummary>& summaries);

// What the run's export tells of one archive: its record census (every record exported
// or left out with its reason) and the values the import's rules change, counted with
// their first keys (migration_check::CompanyFindings::changesText, "" when none).
struct ArchiveAccount {
  std::string archivePath;
  extractor::RecordCensus census;
  std::string ruleChanges;
  // false while the census is still to be taken (run counts its single archive beside
  // the import); it is taken before anything prints it.
  bool censusTaken = true;
};

struct ReportExtras {
  // Characters written as "?" by the extractor; unset when this process did not
  // write the export file (the import command).
  std::optional<long> replacedCharacters;
  // Set when the run stopped: the transactions it had begun (ImportRun::transactions()).
  std::optional<std::vector<importer::RunTransaction>> stoppedRunTransactions;
  // One per archive the run exported, in export order; empty when this process exported
  // nothing (the import command), and then the report says nothing of them.
  std::vector<ArchiveAccount> archives;
};

// The report line of one of the run's transactions: its number and what it holds,
// e.g. "Transazione 2 (da Magazzino a StampaPersonalizzata2)".
std::string TransactionTitle(int number);

// Prints the report to out; returns the mismatches it reported (empty: all is well,
// and always empty for a stopped run, which gets no row check).
std::vector<SectionMismatch> PrintMigrationReport(std::FILE* out, const std::vector<importer::SectionSummary>& summaries,
                                                  const ReportExtras& extras = {});

// After a stop: the open transaction of run rolled back (a connection the error already
// broke is left to the engine), then the report of what stayed on stdout. run is
// nullptr when the run never touched a database: the report is then empty.
void ReportStoppedRun(importer::ImportRun* run, ReportExtras extras = {});

// The line that names the copy of the Kaltro databases the import took before its first
// write, and after a stop that had already changed them the way back
// (importer::Migration::restoreAdvice()); nothing when no copy was taken.
void PrintRestoreCopy(std::FILE* out, const importer::Migration& migration);

}  // namespace cli
