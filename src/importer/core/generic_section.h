// The section import procedure that every section importer follows, driven by the
// section's catalogue entry: header check, read-write recordset on the target table,
// count line, one AddNew/assignments/Update per record with the progress tick, the
// constant columns whose version gate holds, the sequence restart, Close.
//
// Sections that differ add hooks; the procedure calls them at fixed points, so a hook
// holds only the difference. Hooks see the record through RecordHookContext.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "exportfile/section_catalogue.h"
#include "importer/core/section_context.h"
#include "importer/core/section_registry.h"

namespace MVDB {
class RecordsetBase;
}

namespace importer {

struct RecordHookContext {
  SectionContext& section;
  const exportfile::catalogue::SectionSpec& spec;
  MVDB::RecordsetBase& recordset;  // positioned on the new (or edited) row
  std::int32_t recordNumber;       // 1-based position of the record in the section
  std::int32_t largestKey;         // largest key read so far (this record included)
  bool skipUpdate = false;         // set by a hook to drop the record: no Update, no tick
};

struct SectionHooks {
  // After the count line, before the first record (e.g. to empty a list).
  std::function<void(SectionContext&, const exportfile::catalogue::SectionSpec&, std::int32_t count)> afterCount;
  // After AddNew (or Edit), before the first value line.
  std::function<void(RecordHookContext&)> beforeRecord;
  // For each value line with a role other than None or the rule Special, after the
  // generic assignment (if any), with the line as read (a memo: the joined text).
  std::function<void(RecordHookContext&, const exportfile::catalogue::ValueLine&, const std::string& raw)> onLine;
  // After the constant columns, before Update.
  std::function<void(RecordHookContext&)> beforeUpdate;
  // After Update and the progress tick.
  std::function<void(RecordHookContext&)> afterRecord;
  // Set when afterRecord only inserts rows through recordsets: over a server it may then
  // run before the record's own row is in (its rows wait behind it, and go with it when
  // the engine refuses it). Without it a section with afterRecord writes row by row.
  bool afterRecordOnlyInserts = false;
  // After the last record and the generic sequence restart, before Close.
  std::function<void(SectionContext&, const exportfile::catalogue::SectionSpec&, MVDB::RecordsetBase&,
                     std::int32_t largestKey)>
      afterRecords;
};

// Imports the section described by spec.
void ImportGenericSection(SectionContext& context, const exportfile::catalogue::SectionSpec& spec,
                          const SectionHooks& hooks = {});

// Registers the generic procedure (with hooks) for the catalogue section of that name.
// Throws std::logic_error when the catalogue has no such section.
void RegisterGenericSection(SectionRegistry& registry, const std::string& section, SectionHooks hooks = {});

// "ALTER SEQUENCE " + sequence + " RESTART WITH " + value in decimal.
// Stops the import (StructureError) when the line's number cannot be stored as it is in
// its column: a fraction or a number beyond 32 bits for an integer line, a number beyond
// the range of a double for a number line. A number arrives exactly or not at all.
void RequireStorableNumber(const std::string& section, const exportfile::catalogue::ValueLine& line,
                           const std::string& raw);

std::string SequenceRestartStatement(const std::string& sequence, std::int64_t value);

}  // namespace importer
