// The prima nota: entries, their due-date movements and their VAT lines.
//
// Entries carry their document as two lines, the id and the legacy code of the document
// kind; only invoices ("F_") and accompanying invoices ("FA") are linked, each into a
// column of its own. Movements are also written into the work table
// TMP_PRIMANOTA_MOVIMENTI with their legacy link number, which the journal headers of
// kind "M" use later in the same transaction to find their movement's id.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "exportfile/import_rules.h"
#include "exportfile/structure_error.h"
#include "mvdb/database_base.h"
#include "mvdb/recordset.h"
#include "mvdb/scoped_recordset.h"
#include "mvdb/variant.h"
#include "importer/core/generic_section.h"
#include "importer/core/hook_value_rules.h"

namespace importer {
namespace sections {

namespace {

using exportfile::catalogue::LineRole;
using exportfile::catalogue::SectionSpec;
using exportfile::catalogue::ValueLine;
namespace rules = exportfile::rules;

constexpr char kDecimalProgressive[] =
    "Impossibile proseguire: un progressivo IVA contiene valori con decimali. L'importazione non ha avuto "
    "successo.";

// The id of line 2 lives for one record only: an entry without a document id must not
// inherit the previous entry's.
struct EntryState {
  std::optional<std::int32_t> documentId;
};

void ImportEntries(SectionContext& context) {
  const SectionSpec& spec = *exportfile::catalogue::findSection("PrimanotaDocumenti");
  auto entry = std::make_shared<EntryState>();
  SectionHooks hooks;
  hooks.beforeRecord = [entry](RecordHookContext&) { entry->documentId.reset(); };
  hooks.onLine = [entry](RecordHookContext& record, const ValueLine& line, const std::string& raw) {
    MVDB::RecordsetBase& rs = record.recordset;
    switch (line.role) {
      case LineRole::EntryDocumentId:
        entry->documentId = rules::integerOrNull(raw);
        break;
      case LineRole::EntryCreatedBy:
        if (!entry->documentId) break;
        if (const char* column = EntryDocumentColumn(raw)) rs.Field(column) = *entry->documentId;
        break;
      case LineRole::EntryDocumentDate: {
        // An entry without document date is dated by its registration.
        if (!rs.Field(line.targetColumn).IsNull() || rs.Field(kEntryRegistrationDateColumn).IsNull()) break;
        const MVDB::Timestamp registered = rs.Field(kEntryRegistrationDateColumn).AsTimestamp();
        rs.Field(line.targetColumn) = registered;
        break;
      }
      case LineRole::EntryDocumentNumber: rs.Field(line.targetColumn) = EntryDocumentNumber(raw); break;
      case LineRole::VatProgressive:
        // A fractional progressive cannot be numbered in Kaltro's VAT registers.
        if (IsDecimalVatProgressive(raw)) throw exportfile::StructureError::withMessage(kDecimalProgressive);
        break;
      default:
        break;
    }
  };
  ImportGenericSection(context, spec, hooks);
}

// The work-table recordset of one PrimanotaMovimenti section.
struct MovementState {
  MVDB::ScopedRecordset links;
};

void ImportMovements(SectionContext& context) {
  const SectionSpec& spec = *exportfile::catalogue::findSection("PrimanotaMovimenti");
  auto state = std::make_shared<MovementState>();
  SectionHooks hooks;
  hooks.afterCount = [state](SectionContext& section, const SectionSpec& s, std::int32_t) {
    state->links = MVDB::ScopedRecordset(section.database(), MVDB::FO_RW, "SELECT * FROM " + s.secondTable,
                                         s.secondTable, s.secondKeyColumn);
  };
  // A movement the trial import's engine refused never reached afterRecord: its work row
  // is dropped here, before the next one begins.
  hooks.beforeRecord = [state](RecordHookContext&) {
    state->links->CancelUpdate();
    state->links->AddNew();
  };
  hooks.onLine = [state](RecordHookContext&, const ValueLine& line, const std::string& raw) {
    if (line.role == LineRole::MovementId) {
      state->links->Field("ID_MOVIMENTO") = rules::integer(raw);
    } else if (line.role == LineRole::MovementLink) {
      if (auto link = MovementLinkNumber(raw)) state->links->Field(line.targetColumn) = *link;
    }
  };
  hooks.afterRecord = [state](RecordHookContext&) { state->links->Update(); };
  hooks.afterRecordOnlyInserts = true;
  hooks.afterRecords = [state](SectionContext&, const SectionSpec&, MVDB::RecordsetBase&, std::int32_t) {
    state->links.Close();
  };
  ImportGenericSection(context, spec, hooks);
}

}  // namespace

void register_prima_nota(SectionRegistry& registry) {
  registry.add("PrimanotaDocumenti", ImportEntries);
  registry.add("PrimanotaMovimenti", ImportMovements);
}

}  // namespace sections
}  // namespace importer
