// Items, their barcodes, stock movements, supplier links and bills of materials.
//
// Four of them are plain catalogue sections. Magazzino adds the location and department
// rule: a shop that keeps the till department in the item's location field gets it
// moved into REPARTO when the user said so (header line 2). BarcodeMagazzino has no id
// in the file; the catalogue numbers its records 1..n and restarts the sequence with n.
#include <cstdint>
#include <string>

#include "mvdb/recordset.h"
#include "mvdb/variant.h"
#include "importer/core/generic_section.h"
#include "importer/core/hook_value_rules.h"

namespace importer {
namespace sections {

namespace {

using exportfile::catalogue::LineRole;
using exportfile::catalogue::ValueLine;

// COLLOCAZIONE and REPARTO of an item. REPARTO is set for every item, 0 when it has no
// department; a location that became the department leaves the empty text, not NULL.
void AssignLocationAndDepartment(RecordHookContext& record, const ValueLine& line, const std::string& raw) {
  if (line.role != LineRole::LocationDepartment) return;
  const ItemLocation item = LocationAndDepartment(raw, record.section.state().departmentFromLocation);
  record.recordset.Field(line.targetColumn) = item.location;
  record.recordset.Field(line.secondColumn) = item.department;
}

}  // namespace

void register_warehouse(SectionRegistry& registry) {
  SectionHooks items;
  items.onLine = AssignLocationAndDepartment;
  RegisterGenericSection(registry, "Magazzino", items);
}

}  // namespace sections
}  // namespace importer
