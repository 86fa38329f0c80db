// The rows of the seven document kinds, one procedure for all of them.
//
// Two things go beyond the catalogue:
//   - the run's row counter: the seven row tables share GEN_RIGHE_DOCUMENTI_ID, which
//     the run restarts with the largest row id once the last row section is in;
//   - the discounts: the legacy row keeps a numeric discount (line 7) and a discount
//     text such as "10+5" (line 11); Kaltro has two discount columns. The text wins
//     whenever there is one; the numeric discount only fills in for an empty text.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "exportfile/import_rules.h"
#include "mvdb/recordset.h"
#include "mvdb/variant.h"
#include "importer/core/generic_section.h"
#include "importer/core/hook_value_rules.h"

namespace importer {
namespace sections {

namespace {

using exportfile::catalogue::LineRole;
using exportfile::catalogue::ValueLine;
namespace rules = exportfile::rules;

SectionHooks RowHooks() {
  // Line 7 is read before line 11 of the same record; the hooks of one section run one
  // record at a time, so one held value per registered importer is enough.
  auto numericDiscount = std::make_shared<double>(0.0);
  SectionHooks hooks;
  hooks.beforeRecord = [numericDiscount](RecordHookContext&) { *numericDiscount = 0.0; };
  hooks.onLine = [numericDiscount](RecordHookContext& record, const ValueLine& line, const std::string& raw) {
    switch (line.role) {
      case LineRole::RowId: {
        const std::int32_t id = rules::integer(raw);
        std::int32_t& counter = record.section.state().rowCounter;
        if (id > counter) counter = id;
        break;
      }
      case LineRole::NumericDiscount:
        *numericDiscount = rules::numberOrZero(raw);
        break;
      case LineRole::DiscountText: {
        const Discounts discounts = SplitDiscount(raw, *numericDiscount);
        record.recordset.Field(line.targetColumn) = discounts.first;
        record.recordset.Field(line.secondColumn) = discounts.second;
        break;
      }
      default:
        break;
    }
  };
  return hooks;
}

}  // namespace

void register_document_rows(SectionRegistry& registry) {
  for (const exportfile::catalogue::SectionSpec& section : exportfile::catalogue::sections()) {
    if (section.hook == exportfile::catalogue::SectionHook::DocumentRows)
      RegisterGenericSection(registry, section.name, RowHooks());
  }
}

}  // namespace sections
}  // namespace importer
