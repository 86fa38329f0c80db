// The general journal: headers and rows.
//
// A legacy header of kind "M" names its prima nota movement only by the entry and a link
// number the movement also carries; Kaltro stores the movement's id instead. The
// PrimanotaMovimenti section has just put every movement's link number into the work
// table TMP_PRIMANOTA_MOVIMENTI, in this same transaction, so one join finds the id.
//
// Journal row amounts are rounded to cents on the way in; the header amount is kept as
// read.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "exportfile/import_rules.h"
#include "mvdb/database_base.h"
#include "mvdb/recordset.h"
#include "mvdb/scoped_recordset.h"
#include "mvdb/variant.h"
#include "z-altro/importa_dunvexc/generic_section.h"
#include "z-altro/importa_dunvexc/hook_value_rules.h"

namespace importa {
namespace sections {

namespace {

using exportfile::catalogue::LineRole;
using exportfile::catalogue::SectionSpec;
using exportfile::catalogue::ValueLine;
namespace rules = exportfile::rules;

// What a header record contributes to its movement lookup.
struct HeaderState {
  std::int32_t entry = -1;  // -1 when the header names no entry
  std::string kind;
  std::int32_t link = 0;
};

std::string MovementLookup(std::int32_t entry, std::int32_t link) {
  return "SELECT PRIMANOTA_MOVIMENTI.ID_MOVIMENTO FROM PRIMANOTA_MOVIMENTI INNER JOIN TMP_PRIMANOTA_MOVIMENTI "
         "ON PRIMANOTA_MOVIMENTI.ID_MOVIMENTO = TMP_PRIMANOTA_MOVIMENTI.ID_MOVIMENTO "
         "WHERE PRIMANOTA_MOVIMENTI.ID_PRIMANOTA = " +
         std::to_string(entry) + " AND TMP_PRIMANOTA_MOVIMENTI.LINK_GIORNALE_TESTATA = " + std::to_string(link);
}

// The movement of a header of kind "M". The pre-checks of the extractor guarantee one;
// a file without it cannot be imported consistently, so the run ends.
std::int32_t FindMovement(MVDB::DatabaseBase& database, const HeaderState& header) {
  const std::string sql = MovementLookup(header.entry, header.link);
  MVDB::ScopedRecordset found(database, MVDB::FO_RO, sql, "", "");
  if (found->IsEmpty()) {
    found.Close();
    throw std::runtime_error(
        "Si e' verificato un errore imprevisto.\nLa seguente istruzione SQL non ha restituito nessuna riga:\n\n" +
        sql);
  }
  const std::int32_t movement = found->Field("ID_MOVIMENTO").AsLong();
  found.Close();
  return movement;
}

// Every movement with its entry and link number, read once per section: a query per header
// would cost a round trip each over a server. PRIMANOTA_MOVIMENTI and the work table do not
// change while the headers are imported, so a pair that names exactly one movement here is
// what the header's own query finds; any other pair runs that query as always.
class MovementIndex {
 public:
  std::optional<std::int32_t> only(MVDB::DatabaseBase& database, std::int32_t entry, std::int32_t link) {
    if (!loaded_) load(database);
    const auto found = movements_.find({entry, link});
    if (found == movements_.end() || found->second.size() != 1) return std::nullopt;
    return found->second.front();
  }

 private:
  void load(MVDB::DatabaseBase& database) {
    MVDB::ScopedRecordset all(database, MVDB::FO_RO,
                              "SELECT PRIMANOTA_MOVIMENTI.ID_PRIMANOTA, TMP_PRIMANOTA_MOVIMENTI.LINK_GIORNALE_TESTATA, "
                              "PRIMANOTA_MOVIMENTI.ID_MOVIMENTO FROM PRIMANOTA_MOVIMENTI INNER JOIN "
                              "TMP_PRIMANOTA_MOVIMENTI ON PRIMANOTA_MOVIMENTI.ID_MOVIMENTO = "
                              "TMP_PRIMANOTA_MOVIMENTI.ID_MOVIMENTO",
                              "", "");
    for (; !all->IsEOF(); all->MoveNext()) {
      // Copies: a read-only recordset hands every field out in the same value.
      const MVDB::Variant entry = all->Field("ID_PRIMANOTA");
      const MVDB::Variant link = all->Field("LINK_GIORNALE_TESTATA");
      if (entry.IsNull() || link.IsNull()) continue;  // no header's query finds these
      movements_[{entry.AsLong(), link.AsLong()}].push_back(all->Field("ID_MOVIMENTO").AsLong());
    }
    all.Close();
    loaded_ = true;
  }

  bool loaded_ = false;
  std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::int32_t>> movements_;
};

void ImportHeaders(SectionContext& context) {
  const SectionSpec& spec = *exportfile::catalogue::findSection("GiornaleTestata");
  auto header = std::make_shared<HeaderState>();
  auto movements = std::make_shared<MovementIndex>();
  SectionHooks hooks;
  hooks.beforeRecord = [header](RecordHookContext&) { *header = HeaderState{}; };
  hooks.onLine = [header](RecordHookContext&, const ValueLine& line, const std::string& raw) {
    switch (line.role) {
      case LineRole::JournalEntryId: header->entry = rules::integerOrNull(raw).value_or(-1); break;
      case LineRole::JournalKind: header->kind = raw; break;
      case LineRole::JournalLink: header->link = rules::integer(raw); break;
      default: break;
    }
  };
  hooks.beforeUpdate = [header, movements](RecordHookContext& record) {
    // Exactly "M": other kinds, lower-case "m" included, belong to no movement.
    if (header->kind != "M") return;
    MVDB::DatabaseBase& database = record.section.database();
    const std::optional<std::int32_t> only = movements->only(database, header->entry, header->link);
    record.recordset.Field("ID_MOVIMENTO") = only ? *only : FindMovement(database, *header);
  };
  ImportGenericSection(context, spec, hooks);
}

void RoundAmount(RecordHookContext& record, const ValueLine& line, const std::string& raw) {
  if (line.role != LineRole::RoundedAmount || raw.empty()) return;
  record.recordset.Field(line.targetColumn) = RoundToDecimals(rules::numberOrZero(raw), 2);
}

}  // namespace

void register_journal(SectionRegistry& registry) {
  registry.add("GiornaleTestata", ImportHeaders);
  SectionHooks rows;
  rows.onLine = RoundAmount;
  RegisterGenericSection(registry, "GiornaleRighe", rows);
}

}  // namespace sections
}  // namespace importa
