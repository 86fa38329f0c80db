/*
 * Turns each record the export's tap hands over into the records of the plan's comparisons, in the
 * target's form, and passes each to the sink with its comparison's index. beginSection resets the
 * record position and sets each restarted sequence's starting value. record builds the imported
 * row, raises the sequences and emits the section's row along with any derived records:
 * descriptions for the fiscal years gathered so far, journal links and counter maxima. endSection
 * emits the rebuilt counters after ProgrDocumenti and, after the catalogue's last section, the
 * expected sequence values and the emptied tables. The per-comparison counts of emitted records
 * give the sequences that triggers draw from their expected values.
 */
#include "migration_check/verify/expected_records.h"

#include <algorithm>

#include "exportfile/import_rules.h"
#include "exportfile/value_rules.h"
#include "importer/core/hook_value_rules.h"
#include "importer/core/target_clearing.h"

namespace migration_check {

namespace {

using exportfile::catalogue::LineRole;
using exportfile::catalogue::SectionHook;
using exportfile::catalogue::SectionSpec;
using exportfile::catalogue::SequenceRestart;
namespace rules = exportfile::rules;

// The columns of table that the run's clearing list sets to NULL before the sections
// ("UPDATE <table> SET <column> = NULL"): a row edited in place holds NULL there unless
// its record sets them.
bool ClearedBeforeTheRun(const std::string& table, const std::string& column, std::int32_t archiveVersion) {
  // The match is exact text, so a clearing statement with other spacing or case does not count as
  // clearing the column.
  const std::string cleared = "UPDATE " + table + " SET " + column + " = NULL";
  for (const std::string& statement : importer::ClearingStatements(archiveVersion))
    if (statement == cleared) return true;
  return false;
}

}  // namespace

// Each key is written as "NAME=display" and joined with ", ", so keys ID_CONTO and ANNO give
// "ID_CONTO=..., ANNO=...". A name the lookup does not give becomes kNull, converted to the
// column's kind like any other value.
ComparedRecord makeRecord(const Comparison& comparison,
                          const std::function<const ComparedValue*(const std::string& column)>& value) {
  static const ComparedValue kNull;
  ComparedRecord record;
  for (const ComparedColumn& key : comparison.keyColumns) {
    const ComparedValue* v = value(key.name);
    if (!record.key.empty()) record.key += ", ";
    record.key += key.name + "=" + asTargetKind(v ? *v : kNull, key.kind).display();
  }
  record.values.reserve(comparison.columns.size());
  for (const ComparedColumn& column : comparison.columns) {
    const ComparedValue* v = value(column.name);
    record.values.push_back(asTargetKind(v ? *v : kNull, column.kind));
  }
  if (comparison.keyColumns.empty()) {
    // No key: the record is named by its exact values (numbers left out, so that a last
    // bit of difference still meets its counterpart).
    for (std::size_t i = 0; i < record.values.size(); ++i) {
      if (record.values[i].kind == ComparedValue::Kind::Number) continue;
      if (!record.key.empty()) record.key += ", ";
      record.key += comparison.columns[i].name + "=" + record.values[i].display();
    }
  }
  return record;
}

ExpectedRecords::ExpectedRecords(std::vector<Comparison>& plan, ImportSettings settings, Sink sink)
    : plan_(plan), settings_(settings), sink_(std::move(sink)) {}

// Returns plan_.size() when the plan has no comparison for that section and form, which is why
// every caller tests c < plan_.size().
std::size_t ExpectedRecords::comparisonOf(const SectionSpec& section, Derivation derivation) const {
  for (std::size_t i = 0; i < plan_.size(); ++i)
    if (plan_[i].section == &section && plan_[i].derivation == derivation) return i;
  return plan_.size();
}

// The count is clamped at 0, so a negative count expects 0. AfterWithLargestKey starts at 0 and is
// raised per record. The model case uses emplace, so a value already raised by the other model
// section is kept rather than reset.
void ExpectedRecords::beginSection(const SectionSpec& section, long count) {
  number_ = 0;
  if (section.hook == SectionHook::EserciziContabili) fiscalYears_.clear();
  if (section.sequence.empty()) return;
  switch (section.restart) {
    case SequenceRestart::AfterWithLargestKey: sequences_[section.sequence] = 0; break;
    case SequenceRestart::AfterWithRecordCount: sequences_[section.sequence] = std::max(count, 0L); break;
    // Model headers and rows share the sequence: the largest id of both, from 0.
    case SequenceRestart::AfterWithLargestModelId: sequences_.emplace(section.sequence, 0); break;
    default: break;
  }
}

// Each sequence only grows, keeping the largest value seen across all sections that raise it.
void ExpectedRecords::raiseSequences(const ArchiveRecord& record, const ImportedRow& row) {
  const SectionSpec& section = *record.section;
  auto raise = [this](const std::string& sequence, std::int64_t value) {
    std::int64_t& largest = sequences_[sequence];
    if (value > largest) largest = value;
  };
  if (section.restart == SequenceRestart::AfterWithLargestKey) {
    for (const auto& line : section.lines) {
      if (!line.key) continue;
      const ComparedValue* key = findColumn(row, line.targetColumn);
      // Only integer keys raise the sequence, so a key that is missing, NULL or text leaves it as
      // it was.
      if (key != nullptr && key->kind == ComparedValue::Kind::Integer) raise(section.sequence, key->integer);
    }
  }
  // Model headers and model rows both raise the sequence named by the ModelliRighe section.
  if (section.hook == SectionHook::ModelliTestata || section.hook == SectionHook::ModelliRighe) {
    const SectionSpec* rows = exportfile::catalogue::findSection("ModelliRighe");
    raise(rows->sequence, rules::integer(record.withRole(LineRole::ModelId)));
  }
  if (section.lineWithRole(LineRole::DocumentId) >= 0)
    raise(kDocumentSequence, rules::integer(record.withRole(LineRole::DocumentId)));
  if (section.lineWithRole(LineRole::RowId) >= 0)
    raise(kDocumentRowSequence, rules::integer(record.withRole(LineRole::RowId)));
}

void ExpectedRecords::record(const SectionSpec& section, const std::vector<exportfile::LegacyValue>& values) {
  // number_ is incremented first, so the first record of a section is at position 1.
  const ArchiveRecord record{&section, ++number_, &values};
  // Agent links bypass importedRow: they raise no sequence and are never counted among the dropped
  // records.
  if (section.hook == SectionHook::LinkAgentiCliFor) {
    const std::size_t c = comparisonOf(section, Derivation::AgentLinks);
    const ImportedRow row = {
        {"ID_CLI_FOR", ComparedValue::ofInteger(rules::integer(record.withRole(LineRole::CustomerId)))},
        {"ID_AGENTE", ComparedValue::ofInteger(rules::integer(record.withRole(LineRole::AgentId)))}};
    if (c < plan_.size()) emit(c, makeRecord(plan_[c], [&](const std::string& n) { return findColumn(row, n); }));
    return;
  }
  if (section.hook == SectionHook::EserciziContabili)
    fiscalYears_.push_back(rules::integer(record.withRole(LineRole::FiscalYear)));

  const std::optional<ImportedRow> row = importedRow(record, settings_);
  if (!row) {
    // A record for which importedRow gives no row is counted here and yields no expected record of
    // any kind.
    ++dropped_[section.name];
    return;
  }
  raiseSequences(record, *row);
  const std::size_t c = comparisonOf(section, Derivation::SectionRows);
  // This edits plan_ itself, so later records, the target reading and the second pass all see the
  // reduced column list.
  if (c < plan_.size() && plan_[c].editedInPlace) leaveOutUnsetColumns(plan_[c], *row);
  if (c < plan_.size()) emit(c, makeRecord(plan_[c], [&](const std::string& n) { return findColumn(*row, n); }));

  if (section.hook == SectionHook::PianoConti) {
    const std::size_t d = comparisonOf(section, Derivation::AccountDescriptions);
    if (d < plan_.size()) {
      // One description is produced per fiscal year recorded since EserciziContabili began, so
      // with no years recorded no descriptions are expected.
      for (const std::int32_t year : fiscalYears_) {
        const ImportedRow description = {
            {"ID_CONTO", ComparedValue::ofText(record.textWithRole(LineRole::AccountId))},
            {"ANNO", ComparedValue::ofInteger(year)},
            {"DESCRIZIONE", ComparedValue::ofText(record.textWithRole(LineRole::AccountDescription))}};
        emit(d, makeRecord(plan_[d], [&](const std::string& n) { return findColumn(description, n); }));
      }
    }
  }
  if (section.hook == SectionHook::GiornaleTestata) {
    const std::size_t l = comparisonOf(section, Derivation::JournalLinks);
    const std::optional<JournalLink> link = journalLink(record);
    const ComparedValue* header = findColumn(*row, "ID_TESTATA");
    if (l < plan_.size() && link && header != nullptr) {
      ImportedRow linked = {{"ID_TESTATA", *header}, {kLinkedNumber, ComparedValue::ofInteger(link->link)}};
      if (link->entry) linked.emplace_back(kLinkedEntry, ComparedValue::ofInteger(*link->entry));
      // This goes to sink_ directly, not through emit, so journal links are not counted in
      // emitted_ or in rowsExpectedIn.
      sink_(l, makeRecord(plan_[l], [&](const std::string& n) { return findColumn(linked, n); }));
    }
  }
  // A non-zero type selects the counted sections. The group key is type, year and series, and a
  // missing series becomes empty text.
  if (const std::int32_t type = importer::RebuiltCounterType(section.name)) {
    const ComparedValue* year = findColumn(*row, "ANNO");
    const ComparedValue* series = findColumn(*row, "SERIE_NUMERAZIONE");
    const ComparedValue* number = findColumn(*row, "NUMERO");
    // A document without a year stops the rebuild, and the run with it.
    if (year == nullptr) return;
    auto& largest = counters_[{type, static_cast<std::int32_t>(year->integer), series ? series->text : std::string()}];
    // Within a group the largest number wins: numbers 5, 12 and 9 leave 12. A group whose
    // documents carry no number stays unset and emits no PROGRESSIVO.
    if (number != nullptr && (!largest || number->integer > *largest))
      largest = static_cast<std::int32_t>(number->integer);
  }
}

// With columns A, B and C, where the row sets only A and the clearing list nulls B, only C is
// erased. The note then reads "C: ...".
void ExpectedRecords::leaveOutUnsetColumns(Comparison& comparison, const ImportedRow& row) {
  std::string left;
  for (auto column = comparison.columns.begin(); column != comparison.columns.end();) {
    // Compared as NULL when the clearing list emptied it.
    if (findColumn(row, column->name) != nullptr ||
        ClearedBeforeTheRun(comparison.section->targetTable, column->name, settings_.archiveVersion)) {
      ++column;
      continue;
    }
    left += (left.empty() ? "" : ", ") + column->name;
    column = comparison.columns.erase(column);
  }
  if (!left.empty()) comparison.notCompared.push_back(left + ": l'archivio non le valorizza, restano come erano");
}

void ExpectedRecords::endSection(const SectionSpec& section) {
  // A section whose number equals the catalogue's size triggers the end-of-run records, so
  // sequences and emptied tables are emitted once, after it.
  if (section.number == static_cast<int>(exportfile::catalogue::sections().size())) {
    emitSequences();
    emitEmptiedTables();
  }
  if (section.hook != SectionHook::ProgrDocumenti) return;
  const std::size_t c = comparisonOf(section, Derivation::RebuiltCounters);
  if (c >= plan_.size()) return;
  // Counters come out in the map's order: by type, then year, then series.
  for (const auto& [group, largest] : counters_) {
    const auto& [type, year, series] = group;
    ImportedRow counter = {{"TIPO_DOCUMENTO", ComparedValue::ofInteger(type)},
                           {"ANNO", ComparedValue::ofInteger(year)},
                           {"SERIE_NUMERAZIONE", ComparedValue::ofText(series)}};
    // The target's counter row is compared without PROGRESSIVO when no document of the group had a
    // number.
    if (largest) counter.emplace_back("PROGRESSIVO", ComparedValue::ofInteger(*largest));
    emit(c, makeRecord(plan_[c], [&](const std::string& n) { return findColumn(counter, n); }));
  }
  counters_.clear();
}

void ExpectedRecords::emit(std::size_t comparison, const ComparedRecord& record) {
  ++emitted_[comparison];
  sink_(comparison, record);
}

// Account descriptions count toward the section's second table. Agent links are skipped because
// they set values on rows counted elsewhere.
std::int64_t ExpectedRecords::rowsExpectedIn(const std::string& table) const {
  std::int64_t rows = 0;
  for (const auto& [c, count] : emitted_) {
    const Comparison& comparison = plan_[c];
    if (comparison.section == nullptr || comparison.derivation == Derivation::AgentLinks) continue;
    const std::string& target = comparison.derivation == Derivation::AccountDescriptions
                                    ? comparison.section->secondTable
                                    : comparison.section->targetTable;
    if (target == table) rows += count;
  }
  return rows;
}

void ExpectedRecords::emitSequences() {
  // If several comparisons have the Sequences form, the last one is used.
  std::size_t c = plan_.size();
  for (std::size_t i = 0; i < plan_.size(); ++i)
    if (plan_[i].derivation == Derivation::Sequences) c = i;
  // Without a Sequences comparison nothing is emitted, but emitted_ is still emptied.
  if (c == plan_.size()) {
    emitted_.clear();
    return;
  }
  // The run's document counters start from 0 in every run, like the other restarts.
  sequences_.emplace(kDocumentSequence, 0);
  sequences_.emplace(kDocumentRowSequence, 0);
  // Restarted with 0 by the clearing list, for a table that stays empty.
  for (const std::string& sequence : plan_[c].restartedForEmptiedTables) sequences_.emplace(sequence, 0);
  // Sequences restarted with 0 before their rows and drawn by the tables' triggers end
  // at the number of rows the run inserted: a restart left out shows as a larger value.
  for (const SectionSpec& section : exportfile::catalogue::sections()) {
    // This overwrites any earlier value: the expected value is the number of records emitted for
    // the section's target table.
    if (section.restart == SequenceRestart::BeforeWithZero && !section.sequence.empty())
      sequences_[section.sequence] = rowsExpectedIn(section.targetTable);
  }
  for (const auto& [sequence, table] : TriggerSequencesOfTheRun())
    sequences_[sequence] = table.empty() ? 0 : rowsExpectedIn(table);
  // Cleared after its last use by rowsExpectedIn, so the sequence records emitted below do not
  // count toward any table.
  emitted_.clear();
  for (const auto& [name, value] : sequences_) {
    const ImportedRow sequence = {{"NOME", ComparedValue::ofText(name)}, {"VALORE", ComparedValue::ofInteger(value)}};
    emit(c, makeRecord(plan_[c], [&](const std::string& n) { return findColumn(sequence, n); }));
  }
  sequences_.clear();
}

void ExpectedRecords::emitEmptiedTables() {
  for (std::size_t c = 0; c < plan_.size(); ++c) {
    if (plan_[c].derivation != Derivation::EmptiedTables) continue;
    for (const std::string& table : plan_[c].emptiedTables) {
      // Each emptied table yields one record expecting 0 rows. It goes to sink_ directly, so it
      // does not enter emitted_.
      const ImportedRow emptied = {{"TABELLA", ComparedValue::ofText(table)}, {"RIGHE", ComparedValue::ofInteger(0)}};
      sink_(c, makeRecord(plan_[c], [&](const std::string& n) { return findColumn(emptied, n); }));
    }
  }
}

}  // namespace migration_check
