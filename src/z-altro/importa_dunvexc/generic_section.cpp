/*
 * Imports one section of the export file, as described by its catalogue spec, into its target
 * table. ImportGenericSection checks the header and opens the recordset. It reads the record
 * count, then for each record reads every value line through ImportValueLine, sets the constant
 * columns, and writes or cancels the row. Optional hooks run at fixed points so that
 * section-specific code can adjust values, change the largest key or drop a row. The section's
 * sequence can be restarted before or after the rows. RegisterGenericSection binds a catalogue
 * spec to the registry under its section name.
 */
#include "z-altro/importa_dunvexc/generic_section.h"

#include <stdexcept>

#include "exportfile/import_rules.h"
#include "exportfile/structure_error.h"
#include "mvdb/calendar.h"
#include "mvdb/database_base.h"
#include "mvdb/errors.h"
#include "mvdb/recordset.h"
#include "mvdb/scoped_recordset.h"
#include "mvdb/variant.h"

namespace importa {

namespace {

using exportfile::catalogue::ConstantColumn;
using exportfile::catalogue::ConstantKind;
using exportfile::catalogue::ImportRule;
using exportfile::catalogue::LineRole;
using exportfile::catalogue::SectionSpec;
using exportfile::catalogue::SequenceRestart;
using exportfile::catalogue::ValueLine;
namespace rules = exportfile::rules;

// The time fields are zero, so the date is stored at midnight.
MVDB::Timestamp ToTimestamp(const exportfile::Date& date) {
  return MVDB::Timestamp(date.year, date.month, date.day, 0, 0, 0, 0);
}

// Reads the value line(s) of one field, assigns the rule's result to its column and
// returns what was read (for the key and the hooks).
std::string ImportValueLine(SectionContext& context, MVDB::RecordsetBase& recordset, const ValueLine& line,
                            std::int32_t& largestKey) {
  exportfile::ExportReader& reader = context.reader();
  if (line.rule == ImportRule::Memo) {
    std::string memo = reader.readMemo();
    // A memoMaxChars of 0 means no limit. The cut is detected by comparing byte sizes before and
    // after truncation.
    if (line.memoMaxChars != 0) {
      std::string kept = rules::truncateCharacters(memo, line.memoMaxChars);
      // The user is told how many notes lost their end.
      if (kept.size() != memo.size()) context.countMemoCut();
      memo = std::move(kept);
    }
    if (!line.targetColumn.empty()) recordset.Field(line.targetColumn) = memo;
    return memo;
  }

  // Every non-memo rule, including Discard and Special, consumes exactly one line, so the reader
  // stays in step with the file.
  const std::string raw = reader.readLine();
  const bool assign = !line.targetColumn.empty();
  // Only the three integer rules set a key value; no other rule can raise largestKey.
  std::optional<std::int32_t> keyValue;
  switch (line.rule) {
    case ImportRule::Integer: {
      const std::int32_t v = rules::integer(raw);
      keyValue = v;
      if (assign) recordset.Field(line.targetColumn) = v;
      break;
    }
    case ImportRule::IntegerOrNull: {
      keyValue = rules::integerOrNull(raw);
      // A null result leaves the column unassigned.
      if (assign && keyValue) recordset.Field(line.targetColumn) = *keyValue;
      break;
    }
    case ImportRule::IntegerOrZero: {
      const std::int32_t v = rules::integerOrZero(raw);
      keyValue = v;
      if (assign) recordset.Field(line.targetColumn) = v;
      break;
    }
    case ImportRule::NumberOrZero:
      if (assign) recordset.Field(line.targetColumn) = rules::numberOrZero(raw);
      break;
    case ImportRule::NumberOrNull:
      if (auto v = rules::numberOrNull(raw); assign && v) recordset.Field(line.targetColumn) = *v;
      break;
    case ImportRule::DateOrNull:
      if (auto v = rules::dateOrNull(raw); assign && v) recordset.Field(line.targetColumn) = ToTimestamp(*v);
      break;
    case ImportRule::Text:
      if (assign) recordset.Field(line.targetColumn) = raw;
      break;
    case ImportRule::TextOrNull:
      if (auto v = rules::textOrNull(raw); assign && v) recordset.Field(line.targetColumn) = *v;
      break;
    case ImportRule::TrimmedTextOrNull:
      if (auto v = rules::trimmedTextOrNull(raw); assign && v) recordset.Field(line.targetColumn) = *v;
      break;
    case ImportRule::FlagS:
      if (assign) recordset.Field(line.targetColumn) = rules::flagS(raw);
      break;
    case ImportRule::FlagT:
      if (assign) recordset.Field(line.targetColumn) = rules::flagT(raw);
      break;
    case ImportRule::Discard:
    case ImportRule::Special:
    case ImportRule::Memo:
      break;
  }
  // Only key lines count. For key values 3, 7 and 5 the largest key ends at 7. Since it starts at
  // 0, negative keys never lower it.
  if (line.key && keyValue && *keyValue > largestKey) largestKey = *keyValue;
  // The file's text is returned even after conversion, so the hooks and RequireStorableNumber see
  // what the file held.
  return raw;
}

void SetConstant(MVDB::RecordsetBase& recordset, const ConstantColumn& constant, std::int32_t recordNumber) {
  MVDB::Variant& field = recordset.Field(constant.column);
  switch (constant.kind) {
    case ConstantKind::Boolean: field = constant.boolean; break;
    case ConstantKind::Int32: field = constant.integer; break;
    case ConstantKind::Double: field = constant.number; break;
    case ConstantKind::Text: field = constant.text; break;
    // RunningNumber stores the 1-based position of the record within the section.
    case ConstantKind::RunningNumber: field = recordNumber; break;
  }
}

}  // namespace

void RequireStorableNumber(const std::string& section, const ValueLine& line, const std::string& raw) {
  const bool integer = exportfile::catalogue::readsAsInteger(line);
  // The check passes for an integer line whose text fits in 32 bits, for a line that is not read
  // as a number, or for a number line whose text fits a double. For example, "2147483648" on an
  // integer line throws.
  if (integer ? rules::integerFits(raw) : !exportfile::catalogue::readsAsNumber(line) || rules::numberFits(raw))
    return;
  const std::string what = integer ? "un numero intero tra -2147483648 e 2147483647"
                                   : "un numero in virgola mobile fino a 1.797693134862315E+308";
  throw exportfile::StructureError::withMessage(
      "Impossibile proseguire: nella sezione " + section + " il campo " + line.archiveField + " vale \"" + raw +
      "\", che Kaltro non può memorizzare senza cambiarlo (la colonna " +
      (line.targetColumn.empty() ? std::string("di destinazione") : line.targetColumn) + " accetta " + what +
      "). L'importazione non ha avuto successo.");
}

std::string SequenceRestartStatement(const std::string& sequence, std::int64_t value) {
  // For example, ("SEQ", 12) gives "ALTER SEQUENCE SEQ RESTART WITH 12". The name is inserted as
  // given.
  return "ALTER SEQUENCE " + sequence + " RESTART WITH " + std::to_string(value);
}

void ImportGenericSection(SectionContext& context, const SectionSpec& spec, const SectionHooks& hooks) {
  exportfile::ExportReader& reader = context.reader();
  MVDB::DatabaseBase& database = context.database();
  const std::int32_t version = context.state().targetArchiveVersion;

  // The header is checked before anything touches the database: a wrong file must not
  // leave a half-opened section behind.
  reader.expectSectionHeader(spec.name);
  // The recordset is opened only after the header check, and it is closed by the ScopedRecordset
  // if an error leaves the function early.
  MVDB::ScopedRecordset recordset(database, MVDB::FO_RW, spec.openQuery, spec.targetTable, spec.keyColumn);
  const std::int32_t count = context.readCount();
  // The afterCount hook sees the count before any row or sequence is touched.
  if (hooks.afterCount) hooks.afterCount(context, spec, count);

  if (spec.restart == SequenceRestart::BeforeWithZero && !spec.sequence.empty())
    database.Execute(SequenceRestartStatement(spec.sequence, 0));

  // A section without key lines, or with no records, ends with a largest key of 0.
  std::int32_t largestKey = 0;
  // Records are numbered from 1; a count of 0 or less imports nothing.
  for (std::int32_t i = 1; i <= count; ++i) {
    // A single-row section edits the current row on each pass instead of adding rows.
    if (spec.editsSingleRow) recordset->Edit();
    else recordset->AddNew();
    RecordHookContext record{context, spec, *recordset, i, largestKey};
    if (hooks.beforeRecord) hooks.beforeRecord(record);

    for (const ValueLine& line : spec.lines) {
      const std::string raw = ImportValueLine(context, *recordset, line, largestKey);
      // The local largest key and record.largestKey are synced before each hook and read back
      // after it, so a hook can change the value used from then on.
      record.largestKey = largestKey;
      // Hooks see only lines that have a role or use the Special rule.
      if ((line.role != LineRole::None || line.rule == ImportRule::Special) && hooks.onLine) hooks.onLine(record, line, raw);
      // After the hook: a decimal VAT progressive stops with its own message.
      RequireStorableNumber(spec.name, line, raw);
      largestKey = record.largestKey;
    }
    for (const ConstantColumn& constant : spec.constants) {
      // Columns of a second table belong to the section's own hook.
      if (constant.table.empty() && constant.appliesTo(version)) SetConstant(*recordset, constant, i);
    }
    if (hooks.beforeUpdate) hooks.beforeUpdate(record);
    // A dropped record was not imported: it does not move the gauge either.
    bool written = !record.skipUpdate;
    if (!record.skipUpdate) {
      // A rowRefused sink is set only for the trial import. Without one, a refused Update
      // propagates and ends the section.
      if (const RowRefusalSink& refused = context.state().rowRefused) {
        // The trial import: the refused row is noted and left out, the section goes on.
        try {
          recordset->Update();
        } catch (const MVDB::CDataErrorException& error) {
          refused(RefusedRow{"", spec.name, i, error.what()});
          written = false;
        }
      } else {
        recordset->Update();
      }
      // A refused row is not counted as written, but it still advances the progress.
      if (written) context.countRowsWritten();
      context.progressTick();
    } else {
      // A row dropped by a hook is discarded, and no database write is attempted.
      recordset->CancelUpdate();
    }
    // What follows a row (its second-table rows, its links) needs the row.
    if (hooks.afterRecord && (written || record.skipUpdate)) hooks.afterRecord(record);
    // This picks up any change that afterRecord made to the largest key, for the next record.
    largestKey = record.largestKey;
  }

  if (!spec.sequence.empty()) {
    if (spec.restart == SequenceRestart::AfterWithLargestKey)
      database.Execute(SequenceRestartStatement(spec.sequence, largestKey));
    else if (spec.restart == SequenceRestart::AfterWithRecordCount)
      database.Execute(SequenceRestartStatement(spec.sequence, count > 0 ? count : 0));
    // AfterWithLargestModelId needs the models of two sections: the ModelliRighe hook.
  }
  // afterRecords receives the final largest key and the still-open recordset.
  if (hooks.afterRecords) hooks.afterRecords(context, spec, *recordset, largestKey);
  recordset.Close();
}

// The catalogue lookup happens at registration, so an unknown section name fails before any
// import. The lambda keeps the spec pointer, so the catalogue entry must outlive the registry's
// use of it.
void RegisterGenericSection(SectionRegistry& registry, const std::string& section, SectionHooks hooks) {
  const SectionSpec* spec = exportfile::catalogue::findSection(section);
  if (spec == nullptr) throw std::logic_error("section not in the catalogue: " + section);
  registry.add(section, [spec, hooks = std::move(hooks)](SectionContext& context) {
    ImportGenericSection(context, *spec, hooks);
  });
}

}  // namespace importa
