// The report printed at the end of "migra_dunvex import" and "migra_dunvex run": one
// line per section (records in the export file, rows written to the target, seconds),
// the totals, the characters the export file could not carry, the notes cut to their
// column's limit, and the row check.
//
// The row check: a section that inserts one target row per record must have written
// exactly as many rows as its file held. Sections whose figures differ by design are
// recognised by their catalogue hook (see RowsMatchRecordsByDesign) and are shown but
// not checked. A mismatch means records were lost or doubled on the way: the report
// names the section and the caller ends with kReportMismatch.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "z-altro/importa_dunvexc/section_summary.h"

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
std::vector<SectionMismatch> FindMismatches(const std::vector<importa::SectionSummary>& summaries);

struct ReportExtras {
  // Characters written as "?" by the extractor; unset when this process did not
  // write the export file (the import command).
  std::optional<long> replacedCharacters;
};

// Prints the report to out; returns the mismatches it reported (empty: all is well).
std::vector<SectionMismatch> PrintMigrationReport(std::FILE* out, const std::vector<importa::SectionSummary>& summaries,
                                                  const ReportExtras& extras = {});

}  // namespace cli
