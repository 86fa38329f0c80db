#include "legacy_archive/mdb_source.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "legacy_archive/archive_error.h"
#include "legacy_archive/calculated_columns.h"
#include "legacy_archive/catalog_reader.h"
#include "legacy_archive/page_bounds.h"
#include "legacy_archive/stored_value.h"
#include "platform/stdout_diversion.h"

namespace legacy_archive {
namespace {

using exportfile::LegacyType;
using exportfile::LegacyValue;

// Memo texts are converted by libmdb into a buffer of this size; 64K characters of memo
// take at most 192K bytes of UTF-8.
constexpr size_t kMemoBufferSize = 1 << 20;

LegacyType accessType(const MdbColumn* col) {
  switch (col->col_type) {
    case MDB_BOOL: return LegacyType::Boolean;
    case MDB_BYTE: return LegacyType::Byte;
    case MDB_INT: return LegacyType::Integer;
    case MDB_LONGINT: return LegacyType::Long;
    case MDB_MONEY: return LegacyType::Currency;
    case MDB_FLOAT: return LegacyType::Single;
    case MDB_DOUBLE: return LegacyType::Double;
    case MDB_DATETIME: return LegacyType::DateTime;
    case MDB_TEXT: return LegacyType::Text;
    case MDB_MEMO: return LegacyType::Memo;
    case MDB_NUMERIC: return LegacyType::Decimal;
    default: return LegacyType::Other;
  }
}

std::string hexOf(const unsigned char* p, int n) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(2 * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

struct GFree {
  void operator()(char* p) const { g_free(p); }
};

// One stored field to a value. `field` comes from cracking the row on the current page.
LegacyValue decodeField(MdbHandle* mdb, const MdbColumn* col, const MdbField& field, std::vector<char>& textBuffer) {
  // A Yes/No field keeps its value in the null mask: "null" there means No. It is never Null.
  if (col->col_type == MDB_BOOL) return LegacyValue::ofBoolean(!field.is_null);
  if (field.is_null) return LegacyValue::null();

  const int start = field.start;
  const int size = field.siz;
  const unsigned char* p = mdb->pg_buf + start;
  // The cracker has checked that the field lies inside the page; fixed types must also
  // have the width they claim, or the row is damaged.
  auto needs = [&](int width) { return size >= width && start >= 0 && start + width <= static_cast<int>(mdb->fmt->pg_size); };
  switch (col->col_type) {
    case MDB_BYTE:
      if (!needs(1)) return LegacyValue::null();
      return LegacyValue::ofInteger(LegacyType::Byte, p[0]);
    case MDB_INT:
      if (!needs(2)) return LegacyValue::null();
      return LegacyValue::ofInteger(LegacyType::Integer, loadInt16(p));
    case MDB_LONGINT:
      if (!needs(4)) return LegacyValue::null();
      return LegacyValue::ofInteger(LegacyType::Long, loadInt32(p));
    case MDB_MONEY:
      if (!needs(8)) return LegacyValue::null();
      return LegacyValue::ofNumber(LegacyType::Currency, currencyFromRaw(p));
    case MDB_FLOAT:
      if (!needs(4)) return LegacyValue::null();
      return LegacyValue::ofNumber(LegacyType::Single, loadFloat(p));
    case MDB_DOUBLE:
      if (!needs(8)) return LegacyValue::null();
      return LegacyValue::ofNumber(LegacyType::Double, loadDouble(p));
    case MDB_DATETIME: {
      if (!needs(8)) return LegacyValue::null();
      const double days = loadDouble(p);
      // Access holds nothing before 100-01-01 or after 9999-12-31: such bytes are damage,
      // and a year 0 or 10000 would only fail later, far from its cause.
      if (!accessDaysInRange(days)) {
        char stored[32];
        std::snprintf(stored, sizeof stored, "%.10g", days);
        throw ArchiveError(ArchiveError::Kind::NotAnArchive,
                           std::string("il campo data \"") + col->name + "\" contiene un valore fuori dall'intervallo " +
                               "delle date di Access (" + stored + "): l'archivio è danneggiato");
      }
      return LegacyValue::ofDate(dateFromAccessDays(days));
    }
    case MDB_TEXT: {
      // Jet 4 text is UCS-2, possibly compressed; Jet 3 text is in the file's code page.
      // libmdb converts both to UTF-8; each source byte yields at most 3 bytes.
      size_t need = static_cast<size_t>(size) * 3 + 4;
      if (textBuffer.size() < need) textBuffer.resize(need);
      if (size <= 0) return LegacyValue::ofText(LegacyType::Text, std::string());
      mdb_unicode2ascii(mdb, reinterpret_cast<const char*>(p), static_cast<size_t>(size), textBuffer.data(), textBuffer.size());
      return LegacyValue::ofText(LegacyType::Text, std::string(textBuffer.data()));
    }
    case MDB_MEMO: {
      std::unique_ptr<char, GFree> text(mdb_col_to_string(mdb, mdb->pg_buf, start, MDB_MEMO, size));
      std::string memo = text ? std::string(text.get()) : std::string();
      // libmdb answers an unreadable memo page with an empty text; the memo header says
      // how long the text is, so a loss shows.
      if (memo.empty() && size >= MDB_MEMO_OVERHEAD && (loadInt32(p) & 0x3fffffff) != 0)
        throw ArchiveError(ArchiveError::Kind::NotAnArchive,
                           std::string("Il campo memo \"") + col->name + "\" è illeggibile: l'archivio è danneggiato");
      // libmdb cuts a memo at its buffer without saying so; one that fills the buffer
      // may have lost its end.
      if (memo.size() + 4 >= kMemoBufferSize)
        throw ArchiveError(ArchiveError::Kind::NotAnArchive,
                           std::string("Il campo memo \"") + col->name + "\" supera la lunghezza leggibile");
      return LegacyValue::ofText(LegacyType::Memo, std::move(memo));
    }
    case MDB_NUMERIC: {
      if (!needs(17)) return LegacyValue::null();
      std::unique_ptr<char, GFree> text(mdb_numeric_to_string(mdb, start, col->col_scale, col->col_prec));
      return LegacyValue::ofText(LegacyType::Decimal, text ? std::string(text.get()) : std::string());
    }
    case MDB_REPID:
      if (!needs(16)) return LegacyValue::null();
      return LegacyValue::ofText(LegacyType::Other, guidText(p));
    case MDB_BINARY:
      if (size <= 0) return LegacyValue::ofText(LegacyType::Other, std::string());
      return LegacyValue::ofText(LegacyType::Other, hexOf(p, size));
    default:
      // OLE objects (pictures, documents) are not read: the migration carries none. The
      // types unreadableReason() names are Null here and refused to every query that
      // reads them.
      return LegacyValue::null();
  }
}

// Access 2007+ column types. libmdb knows them by number only and cannot decode them.
constexpr int kComplexType = 0x12;       // attachments and multi-valued fields
constexpr int kLargeNumberType = 0x13;   // Large Number (BigInt)
constexpr int kExtendedDateType = 0x14;  // Date/Time Extended

// Why the engine cannot give a column's values, or "" when it can. A calculated field
// stores its result with a header of its own.
std::string unreadableReason(const MdbColumn* col, bool calculated) {
  switch (col->col_type) {
    case kComplexType: return "allegato o campo multivalore";
    case kLargeNumberType: return "Large Number";
    case kExtendedDateType: return "data/ora estesa";
    default: break;
  }
  if (calculated) return "campo calcolato";
  return "";
}

// Columns of the index "PrimaryKey"; Access names the primary key so, but a file written
// by another tool may only mark it as the primary index (type 1).
std::vector<std::string> primaryKeyOf(MdbTableDef* table) {
  std::vector<std::string> keys;
  if (!table->indices) return keys;
  MdbIndex* primary = nullptr;
  for (unsigned i = 0; i < table->indices->len; ++i) {
    auto* idx = static_cast<MdbIndex*>(g_ptr_array_index(table->indices, i));
    if (g_ascii_strcasecmp(idx->name, "PrimaryKey") == 0) {
      primary = idx;
      break;
    }
    if (idx->index_type == 1 && !primary) primary = idx;
  }
  if (!primary) return keys;
  for (unsigned k = 0; k < primary->num_keys && k < MDB_MAX_IDX_COLS; ++k) {
    int colNum = primary->key_col_num[k] - 1;
    if (colNum < 0 || colNum >= static_cast<int>(table->num_cols)) continue;
    auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, colNum));
    keys.emplace_back(col->name);
  }
  return keys;
}

// Every page a table's usage map names must be a data page of that table. libmdb stops
// quietly at a page it cannot read (a truncated file) and skips a page of another kind or
// owner, so without this walk a damaged chain would lose rows without a word. The stored
// row count cannot tell: Access leaves it stale until the archive is compacted.
// Returns "" for a whole chain, otherwise what is wrong.
std::string pageChainFault(MdbHandle* mdb, MdbTableDef* table, unsigned long pageCount) {
  guint32 page = 0;
  for (unsigned long steps = 0; steps <= pageCount; ++steps) {
    gint32 next = mdb_map_find_next(mdb, table->usage_map, table->map_sz, page);
    if (next == 0) return "";
    if (next < 0) return "mappa delle pagine illeggibile";
    if (static_cast<unsigned long>(next) >= pageCount)
      return "la pagina " + std::to_string(next) + " è oltre la fine del file";
    if (mdb_read_alt_pg(mdb, static_cast<unsigned long>(next)) != static_cast<ssize_t>(mdb->fmt->pg_size))
      return "la pagina " + std::to_string(next) + " è illeggibile";
    if (mdb->alt_pg_buf[0] != 0x01 || mdb_get_int32(mdb->alt_pg_buf, 4) != static_cast<long>(table->entry->table_pg))
      return "la pagina " + std::to_string(next) + " non appartiene alla tabella";
    page = static_cast<guint32>(next);
  }
  return "mappa delle pagine circolare";
}

}  // namespace

MdbSource::MdbSource(const std::string& path) {
  // libmdb prints diagnostics and page dumps of damaged files on standard output.
  platform::StdoutDiversion quiet;
  mdb_.reset(mdb_open(path.c_str(), MDB_NOFLAGS));
  if (!mdb_) throw ArchiveError(ArchiveError::Kind::NotAnArchive, "Archivio \"" + path + "\": non è un archivio Access leggibile");
  MdbHandle* mdb = mdb_.get();
  mdb_set_bind_size(mdb, kMemoBufferSize);
  std::error_code sizeError;
  const auto bytes = std::filesystem::file_size(path, sizeError);
  pageCount_ = sizeError ? 0 : static_cast<unsigned long>(bytes / mdb->fmt->pg_size);
  // The catalogue is checked as it is read: libmdb faults on a damaged definition, and
  // stops quietly at a page it cannot read, so a truncated file would lose tables from the
  // list without a word. A stored row count that differs from the rows found is only reported.
  const CatalogRead catalog = readTableCatalog(
      mdb, [&](MdbTableDef* table) { return pageChainFault(mdb, table, pageCount_).empty(); });
  if (catalog.outcome != CatalogRead::Outcome::Read)
    throw ArchiveError(ArchiveError::Kind::NotAnArchive,
                       "Archivio \"" + path + "\": catalogo delle tabelle " +
                           (catalog.outcome == CatalogRead::Outcome::Damaged ? "danneggiato o incompleto"
                                                                            : "illeggibile"));
  if (catalog.rowsFound != catalog.rowsDeclared)
    std::fprintf(stderr, "Avviso: archivio \"%s\": il catalogo delle tabelle dichiara %u righe e ne contiene %u; letto per intero\n",
                 path.c_str(), catalog.rowsDeclared, catalog.rowsFound);
  for (unsigned i = 0; i < mdb->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
    if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry)) continue;
    tables_.emplace_back(entry->object_name);
  }
}

MdbTableInfo MdbSource::readTable(const std::string& name,
                                  const std::function<void(const MdbTableInfo&)>& onDefinition,
                                  const std::function<void(const std::vector<LegacyValue>&)>& onRow) {
  platform::StdoutDiversion quiet;
  MdbHandle* mdb = mdb_.get();
  MdbCatalogEntry* entry = mdb_get_catalogentry_by_name(mdb, name.c_str());
  MdbTable owner(entry ? mdb_read_table(entry) : nullptr);
  MdbTableDef* table = owner.get();
  if (!table || !walkable(table) || !mdb_read_columns(table))
    throw ArchiveError(ArchiveError::Kind::NotAnArchive, "Tabella \"" + name + "\" illeggibile: l'archivio è danneggiato");
  const std::string chainFault = pageChainFault(mdb, table, pageCount_);
  if (!chainFault.empty())
    throw ArchiveError(ArchiveError::Kind::NotAnArchive,
                       "Tabella \"" + name + "\" danneggiata (" + chainFault + "). Eseguire la manutenzione archivi di Dunvex contabilità.");
  mdb_read_indices(table);
  std::vector<bool> calculated;
  if (!calculatedColumns(table, pageCount_, &calculated))
    throw ArchiveError(ArchiveError::Kind::NotAnArchive, "Tabella \"" + name + "\" illeggibile: l'archivio è danneggiato");

  MdbTableInfo info;
  info.name = name;
  std::vector<const MdbColumn*> columns;
  for (unsigned i = 0; i < table->num_cols; ++i) {
    auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
    columns.push_back(col);
    info.columns.push_back({col->name, accessType(col), unreadableReason(col, calculated[i])});
  }
  info.primaryKey = primaryKeyOf(table);
  info.storedRowCount = static_cast<long>(table->num_rows);
  onDefinition(info);

  std::vector<MdbField> fields(table->num_cols + 1);
  std::vector<LegacyValue> row(table->num_cols);
  std::vector<char> textBuffer(1024);
  long rowNumber = 0;  // 1-based position in the table's page order, for messages
  mdb_rewind_table(table);
  while (mdb_fetch_row(table)) {
    // mdb_fetch_row leaves the row's page in pg_buf and has just stepped past the row:
    // crack it again to learn, field by field, Null from empty and where the bytes are.
    int rowStart = 0;
    size_t rowSize = 0;
    if (mdb_find_row(mdb, static_cast<int>(table->cur_row) - 1, &rowStart, &rowSize) != 0) continue;
    rowStart &= 0x1fff;
    int cracked = mdb_crack_row(table, rowStart, rowSize, fields.data());
    if (cracked < 0) continue;
    ++rowNumber;
    // A field whose bytes lie outside its row (or off the page) is damage, not Null.
    if (!fieldsFitRow(table, fields.data(), rowStart, rowSize, cracked))
      throw ArchiveError(ArchiveError::Kind::NotAnArchive,
                         "Tabella \"" + name + "\", riga " + std::to_string(rowNumber) +
                             ": un campo è fuori dalla sua pagina: l'archivio è danneggiato");
    for (auto& value : row) value = LegacyValue::null();
    // mdb_crack_row fills a field for every column of the definition and returns how many
    // columns the row itself stores. A row written before columns were added to the table
    // stores fewer: those columns read as Access reads them, No for Yes/No and Null for the
    // rest (their null-mask bits lie beyond the row's own mask and mean nothing).
    for (unsigned f = 0; f < table->num_cols; ++f) {
      int colnum = fields[f].colnum;
      if (colnum < 0 || colnum >= static_cast<int>(table->num_cols)) continue;
      const MdbColumn* col = columns[colnum];
      if (col->col_num >= cracked) {
        if (col->col_type == MDB_BOOL) row[colnum] = LegacyValue::ofBoolean(false);
        continue;
      }
      try {
        row[colnum] = decodeField(mdb, col, fields[f], textBuffer);
      } catch (const ArchiveError& e) {
        throw ArchiveError(e.kind(), "Tabella \"" + name + "\", riga " + std::to_string(rowNumber) + ": " + e.what());
      }
    }
    onRow(row);
  }
  return info;
}

}  // namespace legacy_archive
