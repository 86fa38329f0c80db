// The custom print layouts: fields of each document type, and where its rows area
// begins and ends. The file carries the legacy document-type codes; the rows store
// Kaltro's numbers. ID is left to the database (a trigger on the layout sequence), which
// is why both sections restart their sequence with 0 before their first record.
#include <string>

#include "mvdb/recordset.h"
#include "mvdb/variant.h"
#include "importer/core/document_type_codes.h"
#include "importer/core/generic_section.h"

namespace importer {
namespace sections {

namespace {

using exportfile::catalogue::LineRole;
using exportfile::catalogue::ValueLine;

// An unknown code throws a structure error: the run rolls back and ends.
void AssignDocumentType(RecordHookContext& record, const ValueLine& line, const std::string& raw) {
  if (line.role != LineRole::DocumentTypeCode) return;
  record.recordset.Field(line.targetColumn) = ConvertiTipoDocumento(raw);
}

}  // namespace

void register_print_layouts(SectionRegistry& registry) {
  SectionHooks layouts;
  layouts.onLine = AssignDocumentType;
  RegisterGenericSection(registry, "StampaPersonalizzata", layouts);
  RegisterGenericSection(registry, "StampaPersonalizzata2", layouts);
}

}  // namespace sections
}  // namespace importer
