// The numbering counters (PROGRESSIVI). The legacy counters arrive with the legacy
// type codes and are stored with Kaltro's numbers, except those of delivery notes and
// invoices: the legacy program kept them per year only, while Kaltro numbers per year
// and series. Those two are rebuilt from the documents this run imported, so the next
// number Kaltro hands out follows the largest one actually present.
//
// ID_PROGRESSIVO is never written: the database takes it from GEN_PROGRESSIVI_ID, which
// the catalogue restarts with 0 before the first record.
#include <cstdint>
#include <memory>
#include <string>

#include "mvdb/database_base.h"
#include "mvdb/recordset.h"
#include "mvdb/scoped_recordset.h"
#include "mvdb/variant.h"
#include "importer/core/document_type_codes.h"
#include "importer/core/generic_section.h"
#include "importer/core/hook_value_rules.h"

namespace importer {
namespace sections {

namespace {

using exportfile::catalogue::LineRole;
using exportfile::catalogue::SectionSpec;
using exportfile::catalogue::ValueLine;

const char kDeliveryNoteNumbers[] =
    "select anno, serie_numerazione, max(numero) as massimo from testata_ddt group by anno, serie_numerazione "
    "order by anno, serie_numerazione";
const char kInvoiceNumbers[] =
    "select anno, serie_numerazione, max(numero) as massimo from testata_fatture group by anno, serie_numerazione "
    "order by anno, serie_numerazione";

// "B_" and "F_" drop the record (rebuilt below); any other code is converted, and one
// outside the table ends the run as a structure error.
void AssignCounterType(RecordHookContext& record, const ValueLine& line, const std::string& raw) {
  if (line.role != LineRole::CounterTypeCode) return;
  if (IsRebuiltCounter(raw)) {
    record.skipUpdate = true;
    return;
  }
  record.recordset.Field(line.targetColumn) = ConvertiTipoDocumento(raw);
}

// One counter row per (year, series) of the documents the query groups. A group with a
// NULL year or number cannot be a counter: reading it as an integer throws, and the
// run ends on it.
void AddCountersFrom(SectionContext& context, MVDB::RecordsetBase& counters, const char* query,
                     std::int32_t documentType) {
  MVDB::ScopedRecordset groups(context.database(), MVDB::FO_RO, query, "", "");
  while (!groups->IsEOF()) {
    counters.AddNew();
    counters.Field("ANNO") = groups->Field("ANNO").AsLong();
    counters.Field("TIPO_DOCUMENTO") = documentType;
    counters.Field("PROGRESSIVO") = groups->Field("MASSIMO").AsLong();
    const MVDB::Variant& series = groups->Field("SERIE_NUMERAZIONE");
    if (!series.IsNull()) counters.Field("SERIE_NUMERAZIONE") = series.AsString();
    counters.Update();
    context.countRowsWritten();
    context.progressTick();
    groups->MoveNext();
  }
  groups.Close();
}

void RebuildDocumentCounters(SectionContext& context, const SectionSpec&, MVDB::RecordsetBase& counters,
                             std::int32_t) {
  AddCountersFrom(context, counters, kDeliveryNoteNumbers, kDeliveryNoteCounterType);
  AddCountersFrom(context, counters, kInvoiceNumbers, kInvoiceCounterType);
}

}  // namespace

void register_document_counters(SectionRegistry& registry) {
  SectionHooks counters;
  counters.onLine = AssignCounterType;
  counters.afterRecords = RebuildDocumentCounters;
  RegisterGenericSection(registry, "ProgrDocumenti", counters);
}

}  // namespace sections
}  // namespace importer
