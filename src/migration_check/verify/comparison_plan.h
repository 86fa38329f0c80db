// What the reconciliation compares, per section of the catalogue: one or more
// comparisons, each a target table (with an optional filter), the key columns that
// name a record, and the columns whose values are compared; and, never in silence, the
// columns left out with the reason. Most sections give one comparison of the rows the
// generic procedure writes; the hooks that store the run's own transformations give
// comparisons of their own form (descriptions per fiscal year, agent links set by
// UPDATE, counters rebuilt from the documents, the journal's movement links). The
// run's own steps add two: the sequences it restarts and the tables it empties.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "exportfile/section_catalogue.h"
#include "migration_check/common/compared_value.h"

namespace migration_check {

class TargetDatabase;

enum class Derivation {
  SectionRows,          // one target row per record the import keeps
  AccountDescriptions,  // PianoConti: one PIANO_CONTI_DESCRIZIONE row per account and fiscal year
  AgentLinks,           // LinkAgentiCliFor: CLI_FOR.ID_AGENTE of the linked customers
  RebuiltCounters,      // ProgrDocumenti: delivery-note and invoice counters from the documents
  Sequences,            // the sequences the import restarts (no section)
  JournalLinks,         // GiornaleTestata: the movement of each kind "M" header, by its entry and link number
  EmptiedTables,        // the tables the run empties and no section fills (no section)
};

// The sequence that numbers the seven document headers, and the one of their rows: the
// run restarts them with the largest id of all seven kinds.
extern const char kDocumentSequence[];
extern const char kDocumentRowSequence[];

// The two values of a journal header's movement link (Derivation::JournalLinks): the
// entry of the movement and its link number, as the archive gives them.
extern const char kLinkedEntry[];
extern const char kLinkedNumber[];
// The sequences the clearing list restarts with 0 that no section names, each with the
// table whose trigger draws from it ("" when the run inserts no row there).
const std::vector<std::pair<std::string, std::string>>& TriggerSequencesOfTheRun();

struct ComparedColumn {
  std::string name;                                      // the target column (or the label of a derived value)
  std::string expression;                                // what the target query selects for it
  ComparedValue::Kind kind = ComparedValue::Kind::Text;  // the target's kind; expected values are converted
  bool blankPadded = false;                              // CHAR in the target (system tables): its padding is trimmed
};

struct Comparison {
  const exportfile::catalogue::SectionSpec* section = nullptr;  // nullptr for Sequences
  Derivation derivation = Derivation::SectionRows;
  std::string title;                       // "TabellaIVA -> TAB_IVA"
  std::string from;                        // target FROM clause (alias T), with its filter
  std::vector<ComparedColumn> keyColumns;  // empty: records are named by their values
  std::vector<ComparedColumn> columns;
  std::vector<std::string> notCompared;  // "COLUMN: reason"
  std::vector<std::string> ownForm;      // "COLUMN: how it is compared" (values the run transforms)
  bool editedInPlace = false;            // DatiAzienda: columns the file leaves unset keep the row's value
  std::vector<std::string> emptiedTables;              // EmptiedTables: every one must hold no row
  std::vector<std::string> restartedForEmptiedTables;  // Sequences: restarted with 0, never drawn
};

// The comparisons of every section, in file order, for a target of this archive version
// (the import's constant columns and its clearing list have version gates; what a gate
// leaves out is compared as the import leaves it, or listed) and these column types.
std::vector<Comparison> PlanComparisons(TargetDatabase& target, std::int32_t archiveVersion);

// Position of a column of the comparison by name, or -1.
int columnIndex(const Comparison& comparison, const std::string& name);

}  // namespace migration_check
