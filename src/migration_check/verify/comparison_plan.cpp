/*
 * Builds the reconciliation's plan: one Comparison for each way the import's results are read back
 * from the Kaltro target. Each Comparison holds a FROM clause over the alias T, its key and
 * compared columns, and notes on what is left out or compared in its own form. PlanComparisons
 * walks the catalogue's sections in order, adding each section's rows, or the agent links for that
 * section. Sections with the chart, counter or journal hooks each get one extra comparison. The
 * restarted sequences and the emptied tables come last. Columns enter only when TargetDatabase
 * reports them in the target, otherwise they get a note.
 */
#include "migration_check/verify/comparison_plan.h"

#include <algorithm>
#include <limits>
#include <set>

#include "migration_check/common/imported_row.h"
#include "migration_check/verify/target_database.h"
#include "importer/core/target_clearing.h"

namespace migration_check {

namespace {

using exportfile::catalogue::ConstantColumn;
using exportfile::catalogue::LineRole;
using exportfile::catalogue::SectionHook;
using exportfile::catalogue::SectionSpec;
using exportfile::catalogue::ValueLine;
using Kind = ComparedValue::Kind;

// Shared note for a column the target numbers by itself, whose values therefore cannot be matched
// against the archive.
constexpr char kNumberedByDatabase[] = "numerato dal database (trigger e sequenza), non dall'archivio";

// The column(s) that name a record of the section in the target.
std::vector<std::string> KeyColumnsOf(const SectionSpec& section) {
  std::vector<std::string> keys;
  for (const ValueLine& line : section.lines)
    if (line.key && !line.targetColumn.empty()) keys.push_back(line.targetColumn);
  // Lines marked key with a target column come first; the fallbacks below apply only when there
  // are none.
  if (!keys.empty()) return keys;
  // Document rows: the row id is unique, the document id is not.
  const int row = section.lineWithRole(LineRole::RowId);
  // A negative index means the section has no row-id line.
  if (row >= 0) return {section.lines[row].targetColumn};
  // Barcodes are numbered 1..n in file order, and so is their key.
  if (section.hook == SectionHook::BarcodeMagazzino) return {section.keyColumn};
  // A section that edits a single row is keyed by its key column too; any other section gets no
  // key columns.
  if (section.editsSingleRow) return {section.keyColumn};
  return {};
}

// Every column is read through the alias T that each FROM clause gives its table or derived table.
std::string Alias(const std::string& column) { return "T." + column; }

// Adds the column when the target has it, or says why it is left out.
void AddColumn(TargetDatabase& target, Comparison& comparison, const std::string& table, const std::string& column,
               bool key) {
  const SectionSpec& section = *comparison.section;
  const TargetColumn* found = target.column(table, column);
  // Missing in the target: noted and kept out of both column lists, so the select never names it.
  if (found == nullptr) {
    comparison.notCompared.push_back(column + ": colonna assente nel database Kaltro");
    return;
  }
  // A non-key column with a database default that the import may leave unset cannot be compared,
  // because the target holds the default where the archive has no value. Key columns are kept even
  // then.
  if (!key && found->hasDefault && mayLeaveUnset(section, column)) {
    comparison.notCompared.push_back(column +
                                     ": ha un valore predefinito, che il database scrive dove l'archivio non ne ha");
    return;
  }
  (key ? comparison.keyColumns : comparison.columns)
      .push_back({column, Alias(column), found->kind, found->fixedLength});
}

// A column the import never assigns in the section's rows: compared as NULL when the
// target has no default for it, else listed.
void AddUnsetColumn(TargetDatabase& target, Comparison& comparison, const std::string& column, const std::string& why) {
  const TargetColumn* found = target.column(comparison.section->targetTable, column);
  if (found == nullptr) {
    comparison.notCompared.push_back(column + ": colonna assente nel database Kaltro");
    return;
  }
  // With a default, the database fills the column, so its value cannot be predicted from the
  // archive.
  if (found->hasDefault) {
    comparison.notCompared.push_back(column + ": l'importazione non la imposta (" + why +
                                     ") e ha un valore predefinito, che il database scrive");
    return;
  }
  // Without a default the column must read NULL in every row; it is compared and the expectation
  // is noted.
  comparison.ownForm.push_back(column + ": NULL, l'importazione non la imposta (" + why + ")");
  comparison.columns.push_back({column, Alias(column), found->kind, found->fixedLength});
}

// A constant column whose version gate the target's archive version does not pass.
void AddGatedOutColumn(TargetDatabase& target, Comparison& comparison, const ConstantColumn& constant,
                       std::int32_t version) {
  // For example, archive version 5 with a gate above 7 gives a text naming 5 as this version and 7
  // as the gate.
  const std::string why = "con la versione degli archivi " + std::to_string(version) +
                          " l'importazione non la imposta, lo fa oltre la versione " +
                          std::to_string(*constant.onlyWhenVersionAbove);
  // A row edited in place keeps its earlier value, so neither NULL nor a default can be expected.
  if (comparison.editedInPlace) {
    comparison.notCompared.push_back(constant.column + ": " + why + "; resta com'era");
    return;
  }
  AddUnsetColumn(target, comparison, constant.column, why);
}

Comparison SectionRows(TargetDatabase& target, const SectionSpec& section, std::int32_t version) {
  Comparison c;
  c.section = &section;
  c.title = section.name + " -> " + section.targetTable;
  // The bare table; the ProgrDocumenti hook below appends a WHERE to it.
  c.from = section.targetTable + " T";
  c.editedInPlace = section.editsSingleRow;
  const std::vector<std::string> keys = KeyColumnsOf(section);
  // Keys go in first, in KeyColumnsOf's order; a key that importedColumns also returns is skipped
  // below so it is not compared twice.
  for (const std::string& key : keys) AddColumn(target, c, section.targetTable, key, true);
  ImportSettings settings;
  settings.archiveVersion = version;
  // importedColumns is asked with only the archive version set, so which version-gated columns
  // appear follows that version.
  for (const std::string& column : importedColumns(section, settings)) {
    if (std::find(keys.begin(), keys.end(), column) != keys.end()) continue;
    AddColumn(target, c, section.targetTable, column, false);
  }
  for (const ConstantColumn& constant : section.constants) {
    // Only constants of the section's own table (empty table name) whose version gate this archive
    // version does not pass.
    if (constant.table.empty() && !constant.appliesTo(version)) AddGatedOutColumn(target, c, constant, version);
  }
  switch (section.hook) {
    case SectionHook::StampaPersonalizzata:
    case SectionHook::StampaPersonalizzata2:
      c.notCompared.push_back(section.keyColumn + ": " + kNumberedByDatabase);
      break;
    case SectionHook::ProgrDocumenti:
      // Bill and invoice counters (types 3 and 4) are left to RebuiltCounters, so the two
      // comparisons read disjoint rows.
      c.from += " WHERE T.TIPO_DOCUMENTO NOT IN (3, 4)";
      // The legacy counters have no series: the import leaves it NULL.
      AddUnsetColumn(target, c, "SERIE_NUMERAZIONE", "l'archivio non ha serie per questi contatori");
      c.notCompared.push_back(section.keyColumn + ": " + kNumberedByDatabase);
      c.notCompared.push_back(
          "record \"B_\" e \"F_\": non importati per progetto; i contatori di bolle e fatture (TIPO_DOCUMENTO 3 e 4) "
          "sono ricostruiti dai documenti e confrontati a parte");
      break;
    case SectionHook::PrimanotaMovimenti:
      c.notCompared.push_back("LINK_GIORNALE_TESTATA: sta nella tabella di lavoro " + section.secondTable +
                              ", eliminata a fine importazione (confrontato come collegamento delle testate del "
                              "giornale)");
      break;
    case SectionHook::PianoConti:
      c.notCompared.push_back("Descrizione: in Kaltro una per esercizio, confrontata in " + section.secondTable);
      break;
    default: break;
  }
  return c;
}

Comparison AccountDescriptions(TargetDatabase& target, const SectionSpec& section) {
  Comparison c;
  c.section = &section;
  c.derivation = Derivation::AccountDescriptions;
  c.title = section.name + " -> " + section.secondTable + " (una descrizione per conto ed esercizio)";
  c.from = section.secondTable + " T";
  // ID is numbered by the database, so each description is keyed by account and year instead.
  AddColumn(target, c, section.secondTable, "ID_CONTO", true);
  AddColumn(target, c, section.secondTable, "ANNO", true);
  AddColumn(target, c, section.secondTable, "DESCRIZIONE", false);
  c.notCompared.push_back("ID: " + std::string(kNumberedByDatabase));
  return c;
}

Comparison AgentLinks(TargetDatabase& target, const SectionSpec& section) {
  Comparison c;
  c.section = &section;
  c.derivation = Derivation::AgentLinks;
  c.title = section.name + " -> CLI_FOR.ID_AGENTE (impostato con UPDATE)";
  // Only customers that carry an agent, since the section sets ID_AGENTE by UPDATE and leaves the
  // others NULL.
  c.from = "CLI_FOR T WHERE T.ID_AGENTE IS NOT NULL";
  AddColumn(target, c, "CLI_FOR", "ID_CLI_FOR", true);
  AddColumn(target, c, "CLI_FOR", "ID_AGENTE", false);
  return c;
}

Comparison RebuiltCounters(TargetDatabase& target, const SectionSpec& section) {
  Comparison c;
  c.section = &section;
  c.derivation = Derivation::RebuiltCounters;
  c.title = section.name + " -> " + section.targetTable + " (contatori di bolle e fatture ricostruiti dai documenti)";
  c.from = section.targetTable + " T WHERE T.TIPO_DOCUMENTO IN (3, 4)";
  // Keyed by type, year and series; the rebuilt progressive number is the compared value.
  for (const char* key : {"TIPO_DOCUMENTO", "ANNO", "SERIE_NUMERAZIONE"})
    AddColumn(target, c, section.targetTable, key, true);
  AddColumn(target, c, section.targetTable, "PROGRESSIVO", false);
  return c;
}

Comparison JournalLinks(TargetDatabase& target, const SectionSpec& section) {
  Comparison c;
  c.section = &section;
  c.derivation = Derivation::JournalLinks;
  c.title = section.name + " -> " + section.targetTable + ".ID_MOVIMENTO (movimento collegato alle testate \"M\")";
  // Read by the reconciliation itself: the link number of a movement stayed in the
  // archive (and in the import's work table), so the target's movement is looked up there.
  c.from = section.targetTable + " T WHERE T.ID_MOVIMENTO IS NOT NULL ORDER BY T.ID_MOVIMENTO";
  AddColumn(target, c, section.targetTable, "ID_TESTATA", true);
  // The same T.ID_MOVIMENTO is selected under two names, one for the movement's entry and one for
  // its link number, so each can be matched against the archive's own value.
  c.columns.push_back({kLinkedEntry, "T.ID_MOVIMENTO", Kind::Integer});
  c.columns.push_back({kLinkedNumber, "T.ID_MOVIMENTO", Kind::Integer});
  c.ownForm.push_back(std::string("ID_MOVIMENTO: il movimento a cui punta, con la sua registrazione (") + kLinkedEntry +
                      ") e il suo numero di collegamento (" + kLinkedNumber +
                      ") nell'archivio, contro quelli che la testata chiede");
  return c;
}

// The tables a statement list empties ("DELETE FROM <table>").
std::vector<std::string> DeletedTables(const std::vector<std::string>& statements) {
  static const std::string kDelete = "DELETE FROM ";
  std::vector<std::string> tables;
  for (const std::string& statement : statements)
    if (statement.compare(0, kDelete.size(), kDelete) == 0) tables.push_back(statement.substr(kDelete.size()));
  return tables;
}

// The tables the run empties and no section fills: they must be empty afterwards.
std::vector<std::string> TablesLeftEmpty(std::int32_t version) {
  std::set<std::string> filled;
  for (const SectionSpec& section : exportfile::catalogue::sections()) {
    // Both tables of every section count as filled, so a table that any section writes is never
    // expected empty.
    filled.insert(section.targetTable);
    filled.insert(section.secondTable);
  }
  std::vector<std::string> empty;
  for (const std::string& table : DeletedTables(importer::ClearingStatements(version)))
    if (filled.count(table) == 0) empty.push_back(table);
  return empty;
}

Comparison EmptiedTables(TargetDatabase& target, std::int32_t version) {
  Comparison c;
  c.derivation = Derivation::EmptiedTables;
  c.title = "Tabelle svuotate dall'importazione";
  std::string rows;
  for (const std::string& table : TablesLeftEmpty(version)) {
    // A table the target lacks is noted and kept out of the UNION, so the query never names it.
    if (target.scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '" + table + "'") == 0) {
      c.notCompared.push_back(table + ": tabella assente nel database Kaltro");
      continue;
    }
    c.emptiedTables.push_back(table);
    // Each present table adds one (name, count) row: two tables A and B give "SELECT ... FROM A
    // UNION ALL SELECT ... FROM B".
    rows += (rows.empty() ? "" : " UNION ALL ") + std::string("SELECT CAST('") + table +
            "' AS VARCHAR(63)) AS TABELLA, COUNT(*) AS RIGHE FROM " + table;
  }
  // What the newest archive version empties and this one does not.
  const std::vector<std::string> here = TablesLeftEmpty(version);
  // The largest int32 stands for the newest version; tables it empties that this version does not
  // are listed as not compared.
  for (const std::string& table : TablesLeftEmpty(std::numeric_limits<std::int32_t>::max())) {
    if (std::find(here.begin(), here.end(), table) == here.end())
      c.notCompared.push_back(table + ": con la versione degli archivi " + std::to_string(version) +
                              " l'importazione non la svuota");
  }
  // With no table left, a query with the same two columns that returns no row keeps the FROM
  // clause valid.
  if (rows.empty()) rows = "SELECT CAST('' AS VARCHAR(63)) AS TABELLA, 0 AS RIGHE FROM RDB$DATABASE WHERE 1 = 0";
  c.from = "(" + rows + ") T";
  c.keyColumns.push_back({"TABELLA", "T.TABELLA", Kind::Text});
  c.columns.push_back({"RIGHE", "T.RIGHE", Kind::Integer});
  return c;
}

// The sequences the clearing list restarts with 0 for a table that stays empty
// ("GEN_<table>_ID"): nothing draws from them.
std::vector<std::string> SequencesOfEmptiedTables(std::int32_t version) {
  static const std::string kAlter = "ALTER SEQUENCE ";
  std::vector<std::string> sequences;
  const std::vector<std::string> empty = TablesLeftEmpty(version);
  for (const std::string& statement : importer::ClearingStatements(version)) {
    if (statement.compare(0, kAlter.size(), kAlter) != 0) continue;
    // The name runs up to the first space after the prefix; with no space, find gives npos and
    // substr takes the rest of the statement.
    const std::string name = statement.substr(kAlter.size(), statement.find(' ', kAlter.size()) - kAlter.size());
    for (const std::string& table : empty)
      if (name == "GEN_" + table + "_ID") sequences.push_back(name);
  }
  return sequences;
}

Comparison Sequences(std::int32_t version) {
  Comparison c;
  c.derivation = Derivation::Sequences;
  c.title = "Sequenze riavviate dall'importazione";
  c.restartedForEmptiedTables = SequencesOfEmptiedTables(version);
  // names starts with the emptied tables' sequences; drawnByTrigger skips a name already there and
  // lists each new one among those numbered by triggers.
  std::vector<std::string> names = c.restartedForEmptiedTables;
  std::string drawnByTriggers;
  const auto drawnByTrigger = [&](const std::string& sequence) {
    if (std::find(names.begin(), names.end(), sequence) != names.end()) return;
    names.push_back(sequence);
    drawnByTriggers += (drawnByTriggers.empty() ? "" : ", ") + sequence;
  };
  for (const SectionSpec& section : exportfile::catalogue::sections()) {
    if (section.sequence.empty()) continue;
    // Section sequences restarted with 0 before the records go through the duplicate check; the
    // others are appended as they stand.
    if (section.restart == exportfile::catalogue::SequenceRestart::BeforeWithZero) drawnByTrigger(section.sequence);
    else names.push_back(section.sequence);
  }
  for (const auto& [sequence, table] : TriggerSequencesOfTheRun()) drawnByTrigger(sequence);
  // The document and document-row sequences are read in every plan.
  names.push_back(kDocumentSequence);
  names.push_back(kDocumentRowSequence);
  // GEN_ID with step 0 reads the current value without moving it.
  std::string rows;
  // One row per name, each from RDB$DATABASE, which holds a single row, so every sequence yields
  // exactly one value.
  for (const std::string& name : names)
    rows += (rows.empty() ? "" : " UNION ALL ") + std::string("SELECT CAST('") + name +
            "' AS VARCHAR(63)) AS NOME, GEN_ID(" + name + ", 0) AS VALORE FROM RDB$DATABASE";
  c.from = "(" + rows + ") T";
  c.keyColumns.push_back({"NOME", "T.NOME", Kind::Text});
  c.columns.push_back({"VALORE", "T.VALORE", Kind::Integer});
  // The note appears only when some sequence was counted as drawn by triggers.
  if (!drawnByTriggers.empty())
    c.ownForm.push_back(drawnByTriggers +
                        ": riavviate con 0 prima dei record e numerate dai trigger, quindi pari alle righe inserite "
                        "(una seconda migrazione numera come la prima)");
  return c;
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& TriggerSequencesOfTheRun() {
  // Restarted with 0 by the clearing list: the description rows the chart of accounts
  // adds, and the sent e-mails, which the run empties and never fills.
  static const std::vector<std::pair<std::string, std::string>> sequences = {
      {"GEN_PIANO_CONTI_DESCRIZIONE_ID", "PIANO_CONTI_DESCRIZIONE"}, {"GEN_EMAIL_INVIATE_ID", ""}};
  return sequences;
}

const char kDocumentSequence[] = "GEN_TESTATA_DOCUMENTI_ID";
const char kDocumentRowSequence[] = "GEN_RIGHE_DOCUMENTI_ID";
const char kLinkedEntry[] = "registrazione del movimento";
const char kLinkedNumber[] = "collegamento del movimento";

std::vector<Comparison> PlanComparisons(TargetDatabase& target, std::int32_t archiveVersion) {
  std::vector<Comparison> plan;
  for (const SectionSpec& section : exportfile::catalogue::sections()) {
    // The agent-link section gets only AgentLinks, not SectionRows; every other section gets its
    // rows and then any extra comparison its hook calls for.
    if (section.hook == SectionHook::LinkAgentiCliFor) {
      plan.push_back(AgentLinks(target, section));
      continue;
    }
    plan.push_back(SectionRows(target, section, archiveVersion));
    if (section.hook == SectionHook::PianoConti) plan.push_back(AccountDescriptions(target, section));
    if (section.hook == SectionHook::ProgrDocumenti) plan.push_back(RebuiltCounters(target, section));
    if (section.hook == SectionHook::GiornaleTestata) plan.push_back(JournalLinks(target, section));
  }
  // Sequences and emptied tables follow every section's comparisons.
  plan.push_back(Sequences(archiveVersion));
  plan.push_back(EmptiedTables(target, archiveVersion));
  return plan;
}

// Searches only columns, not keyColumns; the first match wins, and -1 means no column has that
// name.
int columnIndex(const Comparison& comparison, const std::string& name) {
  for (std::size_t i = 0; i < comparison.columns.size(); ++i)
    if (comparison.columns[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace migration_check
