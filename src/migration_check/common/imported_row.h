// The row the import writes for one record of the archive, column by column, from the
// values the section writer hands over (extractor/core/value_tap.h), never from the
// export file's text: the import rule of every value line applied to the typed value
// (exportfile/value_rules.h), then what the section's hook does with the lines it owns
// (type codes converted, locations and departments, discounts, rounded journal amounts,
// the entry's document link and defaults), then the constant columns. A fault of the
// writer, of the file format or of the reader then shows as a difference instead of
// being repeated here. The reconciliation builds the expected side from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "exportfile/legacy_value.h"
#include "exportfile/section_catalogue.h"
#include "migration_check/common/compared_value.h"

namespace migration_check {

struct ImportSettings {
  bool departmentFromLocation = false;  // the department option the comparison assumes
  std::int32_t archiveVersion = 0;      // the target's, for the constants' version gates
};

// One record as its section writer hands it over: per value line of the catalogue, in
// order, the value it writes.
struct ArchiveRecord {
  const exportfile::catalogue::SectionSpec* section = nullptr;
  std::int32_t number = 0;  // 1-based position in the section
  const std::vector<exportfile::LegacyValue>* values = nullptr;

  // The value of the first value line with that role (Null when the section has none).
  const exportfile::LegacyValue& withRole(exportfile::catalogue::LineRole role) const;
  // That value's line text (exportfile::rules::lineText), as a hook reads its line.
  std::string textWithRole(exportfile::catalogue::LineRole role) const;
};

// Columns the import assigns, in assignment order (a column assigned twice keeps the
// last value); columns it leaves unset are absent.
using ImportedRow = std::vector<std::pair<std::string, ComparedValue>>;

// The value the row assigns to the column, or nullptr when it leaves the column unset.
const ComparedValue* findColumn(const ImportedRow& row, const std::string& column);

// The value a standard rule gives the line's column (exportfile::rules::storedValue on the
// archive value: what ImportGenericSection assigns, a memo cut to memoMaxChars), or
// nullopt when the column is left unset. Lines of rule Discard or Special, and lines
// without a target column, give nullopt.
std::optional<ComparedValue> storedValue(const exportfile::catalogue::ValueLine& line,
                                         const exportfile::LegacyValue& value);

// The row of a record of a section the generic procedure stores (with its hook), or
// nullopt when the import drops the record ("B_"/"F_" counters). GiornaleTestata's
// movement link is not part of it: see journalLink.
std::optional<ImportedRow> importedRow(const ArchiveRecord& record, const ImportSettings& settings);

// What a GiornaleTestata record asks the import's movement lookup for: exactly kind "M"
// gives the entry (unset when the record names none) and the link number; any other
// kind, nullopt (the header gets no movement).
struct JournalLink {
  std::optional<std::int32_t> entry;
  std::int32_t link = 0;
};
std::optional<JournalLink> journalLink(const ArchiveRecord& record);

// The columns importedRow can give for a section, in order, without duplicates.
std::vector<std::string> importedColumns(const exportfile::catalogue::SectionSpec& section,
                                         const ImportSettings& settings);

// Whether importedRow may leave the column unset (NULL, or the column's default).
bool mayLeaveUnset(const exportfile::catalogue::SectionSpec& section, const std::string& column);

// The value as a target column of that kind holds it (the engine's conversion on assignment).
ComparedValue asTargetKind(const ComparedValue& value, ComparedValue::Kind kind);

}  // namespace migration_check
