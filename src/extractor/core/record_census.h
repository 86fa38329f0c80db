// The record census of one legacy archive: per section of the export, how many records
// the archive's table holds, how many the export carries, and every record it leaves
// out, counted by reason with its first keys ("il cliente 99999 non esiste più").
//
// The reasons are the catalogue's census rules (SectionSpec::census), read from each
// section's query, writer and importer. Everything is counted with COUNT queries on the
// open archive (one classification pass per table, one count of the section's query), and
// only the first keys of each reason are read: cheap next to the export itself.
//
// The pre-flight check ("check"), the run's migration report ("run") and the
// reconciliation ("verify") all take it:
//
//   const extractor::RecordCensus census = extractor::takeRecordCensus(archive);
//   std::fputs(extractor::censusText(census).c_str(), stdout);
//
// The figures add up per section: inArchive == exported + leftOut() + unexplained(),
// where unexplained() is 0 unless the query leaves out (or doubles) records for a
// reason the census does not know; the text then says so.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "exportfile/section_catalogue.h"

namespace legacy_archive {
class Archive;
}

namespace extractor {

// One census rule with the records it holds for.
struct CensusReason {
  const exportfile::catalogue::LeftOutRule* rule = nullptr;
  long records = 0;
  // The first records (in key order): their key ("/" between key fields) and the reason
  // as said of each one (its fields put in).
  struct Named {
    std::string key;
    std::string reason;
  };
  std::vector<Named> first;
};

struct SectionCensus {
  const exportfile::catalogue::SectionSpec* section = nullptr;
  long inArchive = 0;                 // records of the source table
  long exported = 0;                  // records the section's export holds
  std::vector<CensusReason> reasons;  // the rules that hold for some record, in rule order
  std::string error;                  // why the section could not be counted ("" when it was)

  // Records the export leaves out (query and writer), by design or not.
  long leftOut() const;
  // Of those, the ones left out on purpose.
  long leftOutByDesign() const;
  // Records in the file that the import does not store (by design).
  long notImported() const;
  // inArchive - exported - leftOut(): records gone (> 0) or doubled (< 0) for a reason
  // no rule names.
  long unexplained() const;
  // Something to say: a record left out, not imported, a value lost, or an error.
  bool noteworthy() const;
};

struct RecordCensus {
  std::vector<SectionCensus> sections;  // all 45, in file order
};

// Records shown per reason.
constexpr std::size_t kCensusFirstKeys = 5;

// Counts every section on the open archive. A section whose table or fields the archive
// lacks gets its error and the others are still counted; nothing is thrown for them.
RecordCensus takeRecordCensus(legacy_archive::Archive& archive);

// The census of one section on one line, without indent or line end, e.g.
// "TestataFatture: 1 record lasciato fuori su 4 nell'archivio (3 esportati): il cliente
// 99999 non esiste più: 501".
std::string censusLine(const SectionCensus& section);

// The block printed by the check and the migration report: a heading, one line per
// noteworthy section (indent before each) and the totals. Every line ends in "\n".
std::string censusText(const RecordCensus& census, const std::string& indent = "  ");

}  // namespace extractor
