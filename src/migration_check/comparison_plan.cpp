/*
 * Builds the list of comparisons the reconciliation runs against the target database. Each
 * comparison holds a FROM clause, key and compared columns with their SQL expressions and kinds,
 * and the columns left out with an Italian reason. The column set comes from importedColumns, so
 * the expected side built by importedRow and the target side line up. Each column is checked
 * against the target's schema through TargetDatabase::column. Sections with derived data (agent
 * links, account descriptions, rebuilt counters) get comparisons of their own, and a final one
 * reads the current value of every sequence the run restarts.
 */
#include "migration_check/comparison_plan.h"

#include <algorithm>

#include "migration_check/imported_row.h"
#include "migration_check/target_database.h"

namespace migration_check {

namespace {

using exportfile::catalogue::LineRole;
using exportfile::catalogue::SectionHook;
using exportfile::catalogue::SectionSpec;
using exportfile::catalogue::ValueLine;
using Kind = ComparedValue::Kind;

// Reason text for columns whose values the target's sequences assign, so archive numbers cannot be
// compared against them.
constexpr char kNumberedByDatabase[] = "numerato dal database (trigger e sequenza), non dall'archivio";

// The column(s) that name a record of the section in the target.
std::vector<std::string> KeyColumnsOf(const SectionSpec& section) {
  // Explicit key lines win: if any line is marked key, the row-id and keyColumn fallbacks below
  // are never reached.
  std::vector<std::string> keys;
  for (const ValueLine& line : section.lines)
    if (line.key && !line.targetColumn.empty()) keys.push_back(line.targetColumn);
  if (!keys.empty()) return keys;
  // Document rows: the row id is unique, the document id is not.
  const int row = section.lineWithRole(LineRole::RowId);
  if (row >= 0) return {section.lines[row].targetColumn};
  // Barcodes are numbered 1..n in file order, and so is their key.
  if (section.hook == SectionHook::BarcodeMagazzino) return {section.keyColumn};
  if (section.editsSingleRow) return {section.keyColumn};
  // Any other section without key lines gets no key columns at all.
  return {};
}

// Every FROM clause built here names its table (or derived table) T, so column expressions read
// "T.<column>".
std::string Alias(const std::string& column) { return "T." + column; }

// Adds the column when the target has it, or says why it is left out.
void AddColumn(TargetDatabase& target, Comparison& comparison, const std::string& table, const std::string& column,
               bool key) {
  const SectionSpec& section = *comparison.section;
  const TargetColumn* found = target.column(table, column);
  // A column missing from the target is recorded as not compared, with the reason, instead of
  // failing the plan.
  if (found == nullptr) {
    comparison.notCompared.push_back(column + ": colonna assente nel database Kaltro");
    return;
  }
  // A non-key column with a database default that the import may leave unset is skipped, since the
  // target would hold the default where the expected row has nothing and every such row would
  // differ.
  if (!key && found->hasDefault && mayLeaveUnset(section, column)) {
    comparison.notCompared.push_back(column +
                                     ": ha un valore predefinito, che il database scrive dove l'archivio non ne ha");
    return;
  }
  (key ? comparison.keyColumns : comparison.columns)
      .push_back({column, Alias(column), found->kind, found->fixedLength});
}

// importedColumns reads only archiveVersion from the settings, so the department option stays at
// its default here.
Comparison SectionRows(TargetDatabase& target, const SectionSpec& section, std::int32_t version) {
  Comparison c;
  c.section = &section;
  c.title = section.name + " -> " + section.targetTable;
  c.from = section.targetTable + " T";
  c.editedInPlace = section.editsSingleRow;
  const std::vector<std::string> keys = KeyColumnsOf(section);
  for (const std::string& key : keys) AddColumn(target, c, section.targetTable, key, true);
  ImportSettings settings;
  settings.archiveVersion = version;
  for (const std::string& column : importedColumns(section, settings)) {
    // Key columns were already added with key set; skipping them keeps each column once.
    if (std::find(keys.begin(), keys.end(), column) != keys.end()) continue;
    // importedRow stores under ID_MOVIMENTO the entry id of a kind "M" record, so the target side
    // is turned into the same thing through the linked movement's ID_PRIMANOTA.
    if (column == "ID_MOVIMENTO" && section.hook == SectionHook::GiornaleTestata) {
      // The link number that found the movement lived in the work table only; what can
      // be checked is that the header points at a movement of its own entry.
      c.ownForm.push_back(
          "ID_MOVIMENTO: come registrazione (ID_PRIMANOTA) del movimento collegato; il numero di collegamento "
          "stava solo nella tabella di lavoro");
      c.columns.push_back({column,
                           "(SELECT M.ID_PRIMANOTA FROM PRIMANOTA_MOVIMENTI M WHERE M.ID_MOVIMENTO = T.ID_MOVIMENTO)",
                           Kind::Integer});
      continue;
    }
    AddColumn(target, c, section.targetTable, column, false);
  }
  // Per-hook notes; ProgrDocumenti also filters out document types 3 and 4, which RebuiltCounters
  // compares instead.
  switch (section.hook) {
    case SectionHook::StampaPersonalizzata:
    case SectionHook::StampaPersonalizzata2:
      c.notCompared.push_back(section.keyColumn + ": " + kNumberedByDatabase);
      break;
    case SectionHook::ProgrDocumenti:
      c.from += " WHERE T.TIPO_DOCUMENTO NOT IN (3, 4)";
      c.notCompared.push_back(section.keyColumn + ": " + kNumberedByDatabase);
      c.notCompared.push_back(
          "record \"B_\" e \"F_\": non importati per progetto; i contatori di bolle e fatture (TIPO_DOCUMENTO 3 e 4) "
          "sono ricostruiti dai documenti e confrontati a parte");
      break;
    case SectionHook::PrimanotaMovimenti:
      c.notCompared.push_back("LINK_GIORNALE_TESTATA: sta nella tabella di lavoro " + section.secondTable +
                              ", eliminata a fine importazione");
      break;
    case SectionHook::PianoConti:
      c.notCompared.push_back("Descrizione: in Kaltro una per esercizio, confrontata in " + section.secondTable);
      break;
    default: break;
  }
  return c;
}

// Compares the chart's descriptions in secondTable, keyed by account and year; its ID is numbered
// by the database and only noted.
Comparison AccountDescriptions(TargetDatabase& target, const SectionSpec& section) {
  Comparison c;
  c.section = &section;
  c.derivation = Derivation::AccountDescriptions;
  c.title = section.name + " -> " + section.secondTable + " (una descrizione per conto ed esercizio)";
  c.from = section.secondTable + " T";
  AddColumn(target, c, section.secondTable, "ID_CONTO", true);
  AddColumn(target, c, section.secondTable, "ANNO", true);
  AddColumn(target, c, section.secondTable, "DESCRIZIONE", false);
  c.notCompared.push_back("ID: " + std::string(kNumberedByDatabase));
  return c;
}

// Only CLI_FOR rows with ID_AGENTE set are read; a LinkAgentiCliFor section gets this comparison
// instead of SectionRows (see PlanComparisons).
Comparison AgentLinks(TargetDatabase& target, const SectionSpec& section) {
  Comparison c;
  c.section = &section;
  c.derivation = Derivation::AgentLinks;
  c.title = section.name + " -> CLI_FOR.ID_AGENTE (impostato con UPDATE)";
  c.from = "CLI_FOR T WHERE T.ID_AGENTE IS NOT NULL";
  AddColumn(target, c, "CLI_FOR", "ID_CLI_FOR", true);
  AddColumn(target, c, "CLI_FOR", "ID_AGENTE", false);
  return c;
}

// The counter rows of types 3 and 4, keyed by type, year and numbering series, with PROGRESSIVO as
// the only compared value.
Comparison RebuiltCounters(TargetDatabase& target, const SectionSpec& section) {
  Comparison c;
  c.section = &section;
  c.derivation = Derivation::RebuiltCounters;
  c.title = section.name + " -> " + section.targetTable + " (contatori di bolle e fatture ricostruiti dai documenti)";
  c.from = section.targetTable + " T WHERE T.TIPO_DOCUMENTO IN (3, 4)";
  for (const char* key : {"TIPO_DOCUMENTO", "ANNO", "SERIE_NUMERAZIONE"})
    AddColumn(target, c, section.targetTable, key, true);
  AddColumn(target, c, section.targetTable, "PROGRESSIVO", false);
  return c;
}

// Names come from every catalogue section with a sequence, then the run's trigger sequences, then
// the two document sequences; only BeforeWithZero sections and the trigger sequences go into the
// note.
Comparison Sequences() {
  Comparison c;
  c.derivation = Derivation::Sequences;
  c.title = "Sequenze riavviate dall'importazione";
  std::vector<std::string> names;
  std::string drawnByTriggers;
  for (const SectionSpec& section : exportfile::catalogue::sections()) {
    if (section.sequence.empty()) continue;
    names.push_back(section.sequence);
    if (section.restart == exportfile::catalogue::SequenceRestart::BeforeWithZero)
      drawnByTriggers += (drawnByTriggers.empty() ? "" : ", ") + section.sequence;
  }
  for (const auto& [sequence, table] : TriggerSequencesOfTheRun()) {
    names.push_back(sequence);
    drawnByTriggers += (drawnByTriggers.empty() ? "" : ", ") + sequence;
  }
  names.push_back(kDocumentSequence);
  names.push_back(kDocumentRowSequence);
  // GEN_ID with step 0 reads the current value without moving it.
  std::string rows;
  // Each name becomes a one-row SELECT over RDB$DATABASE joined by UNION ALL, e.g. for names A and
  // B: "SELECT CAST('A' AS VARCHAR(63)) AS NOME, GEN_ID(A, 0) AS VALORE FROM RDB$DATABASE UNION
  // ALL SELECT CAST('B' ...".
  for (const std::string& name : names)
    rows += (rows.empty() ? "" : " UNION ALL ") + std::string("SELECT CAST('") + name +
            "' AS VARCHAR(63)) AS NOME, GEN_ID(" + name + ", 0) AS VALORE FROM RDB$DATABASE";
  // The union becomes derived table T, so NOME and VALORE read like any section's columns.
  c.from = "(" + rows + ") T";
  c.keyColumns.push_back({"NOME", "T.NOME", Kind::Text});
  c.columns.push_back({"VALORE", "T.VALORE", Kind::Integer});
  c.ownForm.push_back(drawnByTriggers +
                      ": riavviate con 0 prima dei record e numerate dai trigger, quindi pari alle righe inserite "
                      "(una seconda migrazione numera come la prima)");
  return c;
}

}  // namespace

// A function-local static, built on the first call and shared by every later caller.
const std::vector<std::pair<std::string, std::string>>& TriggerSequencesOfTheRun() {
  // Restarted with 0 by the clearing list: the description rows the chart of accounts
  // adds, and the sent e-mails, which the run empties and never fills.
  static const std::vector<std::pair<std::string, std::string>> sequences = {
      {"GEN_PIANO_CONTI_DESCRIZIONE_ID", "PIANO_CONTI_DESCRIZIONE"}, {"GEN_EMAIL_INVIATE_ID", ""}};
  return sequences;
}

const char kDocumentSequence[] = "GEN_TESTATA_DOCUMENTI_ID";
const char kDocumentRowSequence[] = "GEN_RIGHE_DOCUMENTI_ID";

// One entry per catalogue section in catalogue order, with an extra entry right after each
// PianoConti and ProgrDocumenti section, and the sequence comparison last.
std::vector<Comparison> PlanComparisons(TargetDatabase& target, std::int32_t archiveVersion) {
  std::vector<Comparison> plan;
  for (const SectionSpec& section : exportfile::catalogue::sections()) {
    if (section.hook == SectionHook::LinkAgentiCliFor) {
      plan.push_back(AgentLinks(target, section));
      continue;
    }
    plan.push_back(SectionRows(target, section, archiveVersion));
    if (section.hook == SectionHook::PianoConti) plan.push_back(AccountDescriptions(target, section));
    if (section.hook == SectionHook::ProgrDocumenti) plan.push_back(RebuiltCounters(target, section));
  }
  plan.push_back(Sequences());
  return plan;
}

// Linear search of the compared columns only; returns -1 when absent, including for a name that is
// a key column.
int columnIndex(const Comparison& comparison, const std::string& name) {
  for (std::size_t i = 0; i < comparison.columns.size(); ++i)
    if (comparison.columns[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace migration_check
