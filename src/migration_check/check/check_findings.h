// What the pre-flight check found in one legacy archive, by kind, and the Italian text
// the check prints for it. Every kind carries its own consequence and, where the user
// can mend it in the legacy program, how. Stops are listed record by record; changes
// that do not stop the run are counted, with their first keys.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace migration_check {

enum class FindingKind {
  // The extraction refuses the archive (the run ends with code 4).
  InstallationRefused,    // no folder, no archive, names equal but for case, unusable company codes
  ArchiveUnreadable,      // missing, locked, damaged, protected
  PrecheckFailed,         // one of the four pre-checks, with its report
  PaymentConditionCount,  // more than 1000 payment conditions
  PaymentConditionId,     // an id outside the 16-bit range, or not whole
  MemoHoldsEndMarker,     // a memo with a line the reader takes for the end-of-memo marker
  ExportStopped,          // the export itself stopped (any other error)
  LegacyArchiveOutdated,  // a table or field the export reads is missing: an older Dunvex archive
  // The import stops (the run ends with code 3).
  TargetMissing,               // no Kaltro archives in the Kaltro folder
  CompanyCodeRefused,          // company codes the import cannot turn into databases
  KaltroCompanyAtRisk,         // registered companies the run would delete, names a new one would take
  UnknownDocumentType,         // print layouts and counters: code outside the conversion table
  DecimalVatProgressive,       // PrimanotaDocumenti: "." or "," in the VAT progressive
  NumberNotStorable,           // a number its Kaltro column cannot hold as it is
  CompanyDataRows,             // DatiAzienda without exactly one record
  JournalMovementMissing,      // GiornaleTestata of kind "M" without its movement
  DocumentWithoutYear,         // TestataBolle / TestataFatture without a year
  DocumentGroupWithoutNumber,  // a (year, series) of them whose numbers are all empty
  ExportFileUnreadable,        // the export file cannot be read as the importer reads it
  TrialImportRefused,          // the trial import's first refusal
  // What Kaltro's own rules refuse, found by the scan (kaltro_rule_findings.h).
  KaltroKeyDuplicate,   // a key Kaltro compares equal to an earlier record's
  KaltroCaseTwins,      // item codes Dunvex compares equal (letter case): their movements go twice
  KaltroParentMissing,  // a row whose parent row is not in the import
  KaltroNotNull,        // a value Kaltro requires, missing
  KaltroTooLong,        // a text longer than its column
  KaltroOutOfRange,     // a number its column cannot hold
  KaltroCheckFailed,    // a value the column's CHECK does not admit
  KaltroConsequence,    // refused only because of another record listed above
  TrialRowRefused,      // one row the trial import's engine refused (the trial goes on)
  // Changes without a stop.
  MemoCut,
  CharactersReplaced,
  PaymentConditionDropped,
  AgentWithoutCustomer,
  AgentLinkDropped,
  LayoutRowLeftOut,
  CounterRebuilt,
  DepartmentFromLocation,
  // Changes by the import's rules (see rule_changes.h).
  ControlCharactersRemoved,
  FlagReadAsNo,
  NullKeyStored,
  TimeOfDayDropped,
  TrailingBlanksRemoved,
  AmountRounded,
  DiscountPartlyRead,
  EmptyDocumentNumber,
  DocumentDateFilled,
};

enum class FindingEffect { ExtractionRefused, ImportStops, Change };

FindingEffect effectOf(FindingKind kind);

// One record (or one fact) of a kind.
struct Finding {
  std::string section;  // "" when the finding belongs to no section
  std::string key;      // the record's key as the user knows it ("" when none)
  std::string value;    // the offending value, or the full text of a report
  std::string field = {};        // the field (target column) concerned ("" when none)
  std::string requirement = {};  // what Kaltro requires, in plain words ("" when the kind says it)
};

// One line of the list, as a window shows it in a table.
struct FindingRow {
  FindingEffect effect = FindingEffect::Change;
  std::string company;  // "" in a single-company installation (the caller sets it)
  std::string group;    // the kind's heading; for a change, with its count
  std::string section;
  std::string key;
  std::string value;   // the value, the field and what Kaltro requires; a report or a message as written
  std::string remedy;  // how to mend it in Dunvex ("" for a change)
};

// Whether a change is one the user should know of before the import (records left out,
// values the import's rules change) rather than one the migration makes by design
// (layout rows Kaltro sets itself, the "B_"/"F_" counters it rebuilds, the departments
// the user asked for).
bool worthTelling(FindingKind kind);

// Everything found for one archive.
class CompanyFindings {
 public:
  void add(FindingKind kind, Finding finding);
  // Only for changes: one more record of the kind, its key kept among the first ones.
  void count(FindingKind kind, const std::string& section, const std::string& key, long amount = 1);

  bool has(FindingEffect effect) const;
  bool has(FindingKind kind) const;
  bool empty() const { return listed_.empty() && counted_.empty() && notes_.empty(); }
  // A line in the block about something the check could not do ("" lines skipped).
  void note(const std::string& line) { notes_.push_back(line); }
  // What later found, as if it had been added here after everything so far.
  void append(const CompanyFindings& later);

  // The block of text: every stop with its records, then the changes counted.
  std::string text() const;
  // The changes counted alone, one indented line each ("" when none).
  std::string changesText() const;
  // Some change worthTelling().
  bool hasChangesWorthTelling() const;
  // Every stop with its records, then every change with its first keys, in text() order.
  std::vector<FindingRow> rows() const;

 private:
  struct Counted {
    long total = 0;    // the amount (records, or characters)
    long records = 0;  // the records the amount is spread over
    std::vector<std::pair<std::string, std::string>> firstKeys;  // (section, key)
  };
  std::map<FindingKind, std::vector<Finding>> listed_;
  std::map<FindingKind, Counted> counted_;
  std::vector<std::string> notes_;
};

// Keys shown per kind of change.
constexpr std::size_t kFirstKeys = 5;

}  // namespace migration_check
