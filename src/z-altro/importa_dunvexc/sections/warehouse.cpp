// Items, their barcodes, stock movements, supplier links and bills of materials.
//
// Four of them are plain catalogue sections. Magazzino adds the location and department
// rule: a shop that keeps the till department in the item's location field gets it
// moved into REPARTO when the user said so (header line 2). BarcodeMagazzino has no id
// in the file; the catalogue numbers its records 1..n and restarts the sequence with n.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mvdb/recordset.h"
#include "mvdb/variant.h"
#include "z-altro/importa_dunvexc/generic_section.h"

namespace importa {
namespace sections {

namespace {

using exportfile::catalogue::LineRole;
using exportfile::catalogue::ValueLine;

constexpr std::int32_t kFirstDepartment = 1;
constexpr std::int32_t kLastDepartment = 20;

// The line as a whole base-10 number: leading blanks and a sign allowed, then digits
// and nothing else. "7 " and "7A" are locations, not departments.
std::optional<std::int64_t> WholeNumber(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  bool negative = false;
  if (at < line.size() && (line[at] == '+' || line[at] == '-')) negative = line[at++] == '-';
  if (at == line.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; at < line.size(); ++at) {
    if (line[at] < '0' || line[at] > '9') return std::nullopt;
    // Anything this long is no department anyway; stop before it overflows.
    if (value < 1000) value = value * 10 + (line[at] - '0');
  }
  return negative ? -value : value;
}

// COLLOCAZIONE and REPARTO of an item. REPARTO is set for every item, 0 when it has no
// department; a location that became the department leaves the empty text, not NULL.
void AssignLocationAndDepartment(RecordHookContext& record, const ValueLine& line, const std::string& raw) {
  if (line.role != LineRole::LocationDepartment) return;
  std::int32_t department = 0;
  if (record.section.state().departmentFromLocation) {
    const std::optional<std::int64_t> number = WholeNumber(raw);
    if (number && *number >= kFirstDepartment && *number <= kLastDepartment) department = static_cast<std::int32_t>(*number);
  }
  record.recordset.Field(line.targetColumn) = department != 0 ? std::string() : raw;
  record.recordset.Field(line.secondColumn) = department;
}

}  // namespace

void register_warehouse(SectionRegistry& registry) {
  SectionHooks items;
  items.onLine = AssignLocationAndDepartment;
  RegisterGenericSection(registry, "Magazzino", items);
  for (const char* section : {"BarcodeMagazzino", "GiornaleMagazzino", "LinkMagazzinoFornitori", "DistinteMagazzino"})
    RegisterGenericSection(registry, section);
}

}  // namespace sections
}  // namespace importa
