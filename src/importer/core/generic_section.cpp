#include "importer/core/generic_section.h"

#include <map>
#include <stdexcept>

#include "exportfile/import_rules.h"
#include "exportfile/stored_value.h"
#include "exportfile/structure_error.h"
#include "mvdb/calendar.h"
#include "mvdb/database_base.h"
#include "mvdb/deferred_writes.h"
#include "mvdb/errors.h"
#include "mvdb/recordset.h"
#include "mvdb/scoped_recordset.h"
#include "mvdb/variant.h"

namespace importer {

namespace {

using exportfile::catalogue::ConstantColumn;
using exportfile::catalogue::ConstantKind;
using exportfile::catalogue::SectionSpec;
using exportfile::catalogue::SequenceRestart;
using exportfile::catalogue::ValueLine;
namespace rules = exportfile::rules;

MVDB::Timestamp ToTimestamp(const exportfile::Date& date) {
  return MVDB::Timestamp(date.year, date.month, date.day, 0, 0, 0, 0);
}

// Assigns a rule's result to its column; an unset result leaves the column as it is.
void AssignStored(MVDB::RecordsetBase& recordset, const std::string& column, const rules::StoredValue& value) {
  using Kind = rules::StoredValue::Kind;
  switch (value.kind) {
    case Kind::Unset: break;
    case Kind::Integer: recordset.Field(column) = value.integer; break;
    case Kind::Number: recordset.Field(column) = value.number; break;
    case Kind::Date: recordset.Field(column) = ToTimestamp(value.date); break;
    case Kind::Text: recordset.Field(column) = value.text; break;
    case Kind::Flag: recordset.Field(column) = value.flag; break;
  }
}

// Reads the value line(s) of one field, assigns the rule's result to its column and
// returns what was read (for the key and the hooks; a memo as it was kept).
std::string ImportValueLine(SectionContext& context, MVDB::RecordsetBase& recordset, const ValueLine& line,
                            std::int32_t& largestKey) {
  exportfile::ExportReader& reader = context.reader();
  const bool memo = rules::readsMemo(line);
  std::string raw = memo ? reader.readMemo() : reader.readLine();
  rules::StoredValue value = rules::storedValue(line, raw);
  if (!line.targetColumn.empty()) AssignStored(recordset, line.targetColumn, value);
  if (memo) {
    // The user is told how many notes lost their end.
    if (value.text.size() != raw.size()) context.countMemoCut();
    return std::move(value.text);
  }
  // Only the integer rules give an integer.
  if (line.key && value.kind == rules::StoredValue::Kind::Integer && value.integer > largestKey)
    largestKey = value.integer;
  return raw;
}

void SetConstant(MVDB::RecordsetBase& recordset, const ConstantColumn& constant, std::int32_t recordNumber) {
  MVDB::Variant& field = recordset.Field(constant.column);
  switch (constant.kind) {
    case ConstantKind::Boolean: field = constant.boolean; break;
    case ConstantKind::Int32: field = constant.integer; break;
    case ConstantKind::Double: field = constant.number; break;
    case ConstantKind::Text: field = constant.text; break;
    case ConstantKind::RunningNumber: field = recordNumber; break;
  }
}

// The section's side of deferred writes (mvdb/deferred_writes.h): what a record owes the
// summary, the gauge and the trial import's list once the engine has its row, so that
// every count and every refusal comes out as with one row at a time. A record's own row is
// tagged 2 * its number, the rows its afterRecord hook inserts 2 * its number + 1.
class DeferredRecords : public MVDB::DeferredWriteListener {
 public:
  DeferredRecords(SectionContext& context, const SectionSpec& spec) : context_(context), spec_(spec) {}

  static long RowTag(std::int32_t record) { return 2L * record; }
  static long FollowerTag(std::int32_t record) { return 2L * record + 1; }

  // Before the record's row is handed over: the notes cut up to and including it.
  void recordRead(std::int32_t record) { memosCut_[record] = context_.memosCut(); }

  bool Wanted(long tag) override { return tag % 2 == 0 || tag / 2 != lastRefused_; }

  void Written(long tag) override {
    if (tag % 2 != 0) return;
    memosCut_.erase(static_cast<std::int32_t>(tag / 2));
    context_.countRowsWritten();
    context_.progressTick();
  }

  void Refused(long tag, const MVDB::CDataErrorException& error) override {
    const auto record = static_cast<std::int32_t>(tag / 2);
    // A refused row of the afterRecord hook ends the section, as it always did.
    if (tag % 2 != 0) throw error;
    const RowRefusalSink& refused = context_.state().rowRefused;
    if (!refused) {
      // The run ends here: the records read ahead of this one never happened.
      auto memos = memosCut_.find(record);
      if (memos != memosCut_.end()) context_.restoreMemosCut(memos->second);
      throw error;
    }
    // The trial import: the refused row is noted and left out, the section goes on.
    memosCut_.erase(record);
    lastRefused_ = record;
    refused(RefusedRow{"", spec_.name, record, error.what()});
    context_.progressTick();
  }

 private:
  SectionContext& context_;
  const SectionSpec& spec_;
  std::map<std::int32_t, long> memosCut_;
  std::int32_t lastRefused_ = 0;
};

}  // namespace

void RequireStorableNumber(const std::string& section, const ValueLine& line, const std::string& raw) {
  if (rules::storableNumber(line, raw)) return;
  const bool integer = exportfile::catalogue::readsAsInteger(line);
  const std::string what = integer ? "un numero intero tra -2147483648 e 2147483647"
                                   : "un numero in virgola mobile fino a 1.797693134862315E+308";
  throw exportfile::StructureError::withMessage(
      "Impossibile proseguire: nella sezione " + section + " il campo " + line.archiveField + " vale \"" + raw +
      "\", che Kaltro non può memorizzare senza cambiarlo (la colonna " +
      (line.targetColumn.empty() ? std::string("di destinazione") : line.targetColumn) + " accetta " + what +
      "). L'importazione non ha avuto successo.");
}

std::string SequenceRestartStatement(const std::string& sequence, std::int64_t value) {
  return "ALTER SEQUENCE " + sequence + " RESTART WITH " + std::to_string(value);
}

void ImportGenericSection(SectionContext& context, const SectionSpec& spec, const SectionHooks& hooks) {
  exportfile::ExportReader& reader = context.reader();
  MVDB::DatabaseBase& database = context.database();
  const std::int32_t version = context.state().targetArchiveVersion;

  // The header is checked before anything touches the database: a wrong file must not
  // leave a half-opened section behind.
  reader.expectSectionHeader(spec.name);
  MVDB::ScopedRecordset recordset(database, MVDB::FO_RW, spec.openQuery, spec.targetTable, spec.keyColumn);
  const std::int32_t count = context.readCount();
  if (hooks.afterCount) hooks.afterCount(context, spec, count);

  if (spec.restart == SequenceRestart::BeforeWithZero && !spec.sequence.empty())
    database.Execute(SequenceRestartStatement(spec.sequence, 0));

  // Over a server the rows wait and travel several in one message; the counts, the gauge
  // and the refusals then come from the deferral's listener, row by row as they would.
  const bool deferred = database.DeferredWriteRows() > 1 && !spec.editsSingleRow &&
                        (!hooks.afterRecord || hooks.afterRecordOnlyInserts);
  DeferredRecords pending(context, spec);
  if (deferred) database.BeginDeferredWrites(pending);
  std::int32_t largestKey = 0;
  try {
    for (std::int32_t i = 1; i <= count; ++i) {
      if (spec.editsSingleRow) recordset->Edit();
      else recordset->AddNew();
      RecordHookContext record{context, spec, *recordset, i, largestKey};
      if (hooks.beforeRecord) hooks.beforeRecord(record);

      for (const ValueLine& line : spec.lines) {
        const std::string raw = ImportValueLine(context, *recordset, line, largestKey);
        record.largestKey = largestKey;
        if (rules::reachesHook(line) && hooks.onLine) hooks.onLine(record, line, raw);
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
      if (record.skipUpdate) {
        recordset->CancelUpdate();
      } else if (deferred) {
        pending.recordRead(i);
        database.TagDeferredWrites(DeferredRecords::RowTag(i));
        recordset->Update();
      } else {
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
        if (written) context.countRowsWritten();
        context.progressTick();
      }
      // What follows a row (its second-table rows, its links) needs the row. Deferred, the
      // hook's rows wait behind it and are left out with it.
      if (hooks.afterRecord && (written || record.skipUpdate)) {
        if (deferred) database.TagDeferredWrites(DeferredRecords::FollowerTag(i));
        hooks.afterRecord(record);
      }
      largestKey = record.largestKey;
    }
    if (deferred) database.FlushDeferredWrites();
  } catch (...) {
    // The rows still waiting were handed over before whatever stopped the section: the
    // engine has the first word on them.
    if (deferred) {
      try {
        database.FlushDeferredWrites();
      } catch (...) {
        database.EndDeferredWrites();
        throw;
      }
      database.EndDeferredWrites();
    }
    throw;
  }
  if (deferred) database.EndDeferredWrites();

  if (!spec.sequence.empty()) {
    if (spec.restart == SequenceRestart::AfterWithLargestKey)
      database.Execute(SequenceRestartStatement(spec.sequence, largestKey));
    else if (spec.restart == SequenceRestart::AfterWithRecordCount)
      database.Execute(SequenceRestartStatement(spec.sequence, count > 0 ? count : 0));
    // AfterWithLargestModelId needs the models of two sections: the ModelliRighe hook.
  }
  if (hooks.afterRecords) hooks.afterRecords(context, spec, *recordset, largestKey);
  recordset.Close();
}

void RegisterGenericSection(SectionRegistry& registry, const std::string& section, SectionHooks hooks) {
  const SectionSpec* spec = exportfile::catalogue::findSection(section);
  if (spec == nullptr) throw std::logic_error("section not in the catalogue: " + section);
  registry.add(section, [spec, hooks = std::move(hooks)](SectionContext& context) {
    ImportGenericSection(context, *spec, hooks);
  });
}

}  // namespace importer
