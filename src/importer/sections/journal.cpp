// The general journal: headers and rows.
//
// A legacy header of kind "M" names its prima nota movement only by the entry and a link
// number the movement also carries; Kaltro stores the movement's id instead. The
// PrimanotaMovimenti section has just put every movement's link number into the work
// table TMP_PRIMANOTA_MOVIMENTI, in this same transaction, so one join finds the id. The
// join is read once, at the first such header, into a table of (entry, link) -> movement:
// the section writes neither table. A pair the table holds once is answered from it; a
// pair it lacks or holds more than once is asked of the database row by row, as the
// join alone would answer it.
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

// What a header record contributes to its movement lookup.
struct HeaderState {
  std::string entry;  // the lines as read
  std::string kind;
  std::string link;
};

std::string MovementLookup(std::int32_t entry, std::int32_t link) {
  return "SELECT PRIMANOTA_MOVIMENTI.ID_MOVIMENTO FROM PRIMANOTA_MOVIMENTI INNER JOIN TMP_PRIMANOTA_MOVIMENTI "
         "ON PRIMANOTA_MOVIMENTI.ID_MOVIMENTO = TMP_PRIMANOTA_MOVIMENTI.ID_MOVIMENTO "
         "WHERE PRIMANOTA_MOVIMENTI.ID_PRIMANOTA = " +
         std::to_string(entry) + " AND TMP_PRIMANOTA_MOVIMENTI.LINK_GIORNALE_TESTATA = " + std::to_string(link);
}

// Every (entry, link) pair of the work table with its movement; nullopt where the join
// gives the pair more than one movement, or one that is no 32-bit integer.
using MovementTable = std::map<std::pair<std::int64_t, std::int64_t>, std::optional<std::int32_t>>;

MovementTable ReadMovementTable(MVDB::DatabaseBase& database) {
  MovementTable table;
  MVDB::ScopedRecordset rows(
      database, MVDB::FO_RO,
      "SELECT PRIMANOTA_MOVIMENTI.ID_PRIMANOTA, TMP_PRIMANOTA_MOVIMENTI.LINK_GIORNALE_TESTATA, "
      "PRIMANOTA_MOVIMENTI.ID_MOVIMENTO FROM PRIMANOTA_MOVIMENTI INNER JOIN TMP_PRIMANOTA_MOVIMENTI "
      "ON PRIMANOTA_MOVIMENTI.ID_MOVIMENTO = TMP_PRIMANOTA_MOVIMENTI.ID_MOVIMENTO",
      "", "");
  while (!rows->IsEOF()) {
    // Each value taken before the next field is asked for.
    std::optional<std::int64_t> entry, link, movement;
    for (auto [name, into] : {std::make_pair("ID_PRIMANOTA", &entry), std::make_pair("LINK_GIORNALE_TESTATA", &link),
                              std::make_pair("ID_MOVIMENTO", &movement)}) {
      const MVDB::Variant& value = rows->Field(name);
      if (!value.IsNull()) *into = value.AsLargeInt();
    }
    if (entry && link) {
      std::optional<std::int32_t> id;
      if (movement && *movement >= INT32_MIN && *movement <= INT32_MAX) id = static_cast<std::int32_t>(*movement);
      const auto [at, added] = table.emplace(std::make_pair(*entry, *link), id);
      if (!added) at->second.reset();
    }
    rows->MoveNext();
  }
  rows.Close();
  return table;
}

// The movement of a header of kind "M". The pre-checks of the extractor guarantee one;
// a file without it cannot be imported consistently, so the run ends.
std::int32_t FindMovement(MVDB::DatabaseBase& database, const MovementKey& header,
                          std::optional<MovementTable>& movements) {
  if (!movements) movements = ReadMovementTable(database);
  const auto known = movements->find({header.entry, header.link});
  if (known != movements->end() && known->second) return *known->second;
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

void ImportHeaders(SectionContext& context) {
  const SectionSpec& spec = *exportfile::catalogue::findSection("GiornaleTestata");
  auto header = std::make_shared<HeaderState>();
  auto movements = std::make_shared<std::optional<MovementTable>>();
  SectionHooks hooks;
  hooks.beforeRecord = [header](RecordHookContext&) { *header = HeaderState{}; };
  hooks.onLine = [header](RecordHookContext&, const ValueLine& line, const std::string& raw) {
    switch (line.role) {
      case LineRole::JournalEntryId: header->entry = raw; break;
      case LineRole::JournalKind: header->kind = raw; break;
      case LineRole::JournalLink: header->link = raw; break;
      default: break;
    }
  };
  hooks.beforeUpdate = [header, movements](RecordHookContext& record) {
    if (!AsksForMovement(header->kind)) return;
    record.recordset.Field("ID_MOVIMENTO") =
        FindMovement(record.section.database(), JournalMovementKey(header->entry, header->link), *movements);
  };
  ImportGenericSection(context, spec, hooks);
}

void RoundAmount(RecordHookContext& record, const ValueLine& line, const std::string& raw) {
  if (line.role != LineRole::RoundedAmount) return;
  if (const std::optional<double> amount = RoundedJournalAmount(raw))
    record.recordset.Field(line.targetColumn) = *amount;
}

}  // namespace

void register_journal(SectionRegistry& registry) {
  registry.add("GiornaleTestata", ImportHeaders);
  SectionHooks rows;
  rows.onLine = RoundAmount;
  RegisterGenericSection(registry, "GiornaleRighe", rows);
}

}  // namespace sections
}  // namespace importer
