// The seven document headers. The catalogue holds the fields of each kind and its
// constant columns (no amounts for delivery notes, no stock unloading, the empty unit
// of weight of accompanying invoices); what is left here is the run's document counter.
//
// The seven target tables share GEN_TESTATA_DOCUMENTI_ID, so no header section can
// restart it alone: each raises the counter, and the run restarts the sequence with it
// once the last row section is in.
#include <cstdint>
#include <string>

#include "exportfile/import_rules.h"
#include "importer/core/generic_section.h"

namespace importer {
namespace sections {

namespace {

using exportfile::catalogue::LineRole;
using exportfile::catalogue::ValueLine;

void RaiseDocumentCounter(RecordHookContext& record, const ValueLine& line, const std::string& raw) {
  if (line.role != LineRole::DocumentId) return;
  // The same reading the generic procedure stored in ID_DOCUMENTO.
  const std::int32_t id = exportfile::rules::integer(raw);
  std::int32_t& counter = record.section.state().documentCounter;
  if (id > counter) counter = id;
}

}  // namespace

void register_document_headers(SectionRegistry& registry) {
  SectionHooks headers;
  headers.onLine = RaiseDocumentCounter;
  for (const exportfile::catalogue::SectionSpec& section : exportfile::catalogue::sections()) {
    if (section.hook == exportfile::catalogue::SectionHook::DocumentHeader)
      RegisterGenericSection(registry, section.name, headers);
  }
}

}  // namespace sections
}  // namespace importer
