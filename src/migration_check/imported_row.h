// The row the import writes for one record of the export file, column by column: the
// generic rule of every value line (export_scan's storedValue), then what the section's
// hook does with the lines it owns (type codes converted, locations and departments,
// discounts, rounded journal amounts, the entry's document link and defaults), then the
// constant columns. The reconciliation builds the expected side from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "migration_check/compared_value.h"
#include "migration_check/export_scan.h"

namespace migration_check {

struct ImportSettings {
  bool departmentFromLocation = false;  // header line 2 of the export file
  std::int32_t archiveVersion = 0;      // the target's, for the constants' version gates
};

// Columns the import assigns, in assignment order (a column assigned twice keeps the
// last value); columns it leaves unset are absent.
using ImportedRow = std::vector<std::pair<std::string, ComparedValue>>;

// The value the row assigns to the column, or nullptr when it leaves the column unset.
const ComparedValue* findColumn(const ImportedRow& row, const std::string& column);

// The row of a record of a section the generic procedure stores (with its hook), or
// nullopt when the import drops the record ("B_"/"F_" counters). GiornaleTestata gives
// "ID_MOVIMENTO" as the entry its movement belongs to (kind "M" only).
std::optional<ImportedRow> importedRow(const ScannedRecord& record, const ImportSettings& settings);

// The columns importedRow can give for a section, in order, without duplicates.
std::vector<std::string> importedColumns(const exportfile::catalogue::SectionSpec& section,
                                         const ImportSettings& settings);

// Whether importedRow may leave the column unset (NULL, or the column's default).
bool mayLeaveUnset(const exportfile::catalogue::SectionSpec& section, const std::string& column);

// The value as a target column of that kind holds it (the engine's conversion on assignment).
ComparedValue asTargetKind(const ComparedValue& value, ComparedValue::Kind kind);

}  // namespace migration_check
