/*
 * Builds libmdb's table catalogue from the rows of MSysObjects without libmdb's own catalogue
 * reader. readTableCatalog opens the catalogue's definition on page 2, lets the caller vet its
 * page chain, then hands it to readRows. readRows finds and cracks each row again on the page in
 * pg_buf, checks its fields against the row, and adds a property-free entry to mdb->catalog for
 * each row of type MDB_TABLE.
 */
#include "legacy_archive/catalog_reader.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "legacy_archive/page_bounds.h"

namespace legacy_archive {
namespace {

// The catalogue column of that name with that type, or -1.
int columnIndex(const MdbTableDef* table, const char* name, int type) {
  for (unsigned i = 0; i < table->num_cols; ++i) {
    auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, i));
    // The first column with a matching name decides: if its type differs, the answer is -1 and no
    // later column is tried.
    if (g_ascii_strcasecmp(col->name, name) == 0) return col->col_type == type ? static_cast<int>(i) : -1;
  }
  return -1;
}

long integerAt(MdbHandle* mdb, const MdbField& field, int type) {
  // A Null field reads as 0.
  if (field.is_null) return 0;
  // The casts sign-extend, so a stored 0xFFFF gives -1.
  return type == MDB_INT ? static_cast<short>(mdb_get_int16(mdb->pg_buf, field.start))
                         : static_cast<int>(mdb_get_int32(mdb->pg_buf, field.start));
}

void resetCatalog(MdbHandle* mdb) {
  // Freeing the old catalogue first keeps a second read from appending to the first.
  if (mdb->catalog) mdb_free_catalog(mdb);
  mdb->catalog = g_ptr_array_new();
  mdb->num_catalog = 0;
}

bool readRows(MdbHandle* mdb, MdbTableDef* table, unsigned& rowsFound) {
  const int idCol = columnIndex(table, "Id", MDB_LONGINT);
  const int nameCol = columnIndex(table, "Name", MDB_TEXT);
  const int typeCol = columnIndex(table, "Type", MDB_INT);
  const int flagsCol = columnIndex(table, "Flags", MDB_LONGINT);
  if (idCol < 0 || nameCol < 0 || typeCol < 0 || flagsCol < 0) return false;

  std::vector<MdbField> fields(table->num_cols + 1);
  std::vector<char> name;
  mdb_rewind_table(table);
  while (mdb_fetch_row(table)) {
    // mdb_fetch_row leaves the row's page in pg_buf and has just stepped past the row.
    int rowStart = 0;
    size_t rowSize = 0;
    // cur_row has already moved past the fetched row, hence the minus one.
    if (mdb_find_row(mdb, static_cast<int>(table->cur_row) - 1, &rowStart, &rowSize) != 0) return false;
    // Only the low 13 bits of the row-table entry are the offset within the page.
    rowStart &= 0x1fff;
    const int storedColumns = mdb_crack_row(table, rowStart, rowSize, fields.data());
    if (storedColumns < 0) return false;
    if (!fieldsFitRow(table, fields.data(), rowStart, rowSize, storedColumns)) return false;
    // Every row with sound fields is counted, whatever its type, so the total can be compared with
    // rowsDeclared.
    ++rowsFound;

    if (integerAt(mdb, fields[typeCol], MDB_INT) != MDB_TABLE) continue;
    auto* entry = static_cast<MdbCatalogEntry*>(g_malloc0(sizeof(MdbCatalogEntry)));
    entry->mdb = mdb;
    entry->object_type = MDB_TABLE;
    // Only the low 24 bits hold the page number: 0x0A000005 gives page 5.
    entry->table_pg = static_cast<unsigned long>(integerAt(mdb, fields[idCol], MDB_LONGINT)) & 0x00FFFFFF;
    entry->flags = static_cast<int>(integerAt(mdb, fields[flagsCol], MDB_LONGINT));
    const MdbField& text = fields[nameCol];
    if (!text.is_null && text.siz > 0) {
      // Each stored byte gives at most 3 bytes of UTF-8.
      name.assign(static_cast<size_t>(text.siz) * 3 + 4, '\0');
      mdb_unicode2ascii(mdb, reinterpret_cast<const char*>(mdb->pg_buf) + text.start, static_cast<size_t>(text.siz),
                        name.data(), name.size());
      std::snprintf(entry->object_name, sizeof entry->object_name, "%s", name.data());
    }
    g_ptr_array_add(mdb->catalog, entry);
    mdb->num_catalog++;
  }
  return true;
}

}  // namespace

CatalogRead readTableCatalog(MdbHandle* mdb, const std::function<bool(MdbTableDef*)>& chainIsWhole) {
  resetCatalog(mdb);
  CatalogRead result;
  MdbCatalogEntry msysobjects{};
  msysobjects.mdb = mdb;
  msysobjects.object_type = MDB_TABLE;
  msysobjects.table_pg = 2;
  std::strcpy(msysobjects.object_name, "MSysObjects");
  MdbTable table(mdb_read_table(&msysobjects));
  // An early return keeps the outcome Damaged with an empty catalogue.
  if (!table || !walkable(table.get()) || !mdb_read_columns(table.get()) || !chainIsWhole(table.get())) return result;
  result.rowsDeclared = table->num_rows;
  if (readRows(mdb, table.get(), result.rowsFound)) {
    result.outcome = CatalogRead::Outcome::Read;
  } else {
    result.outcome = CatalogRead::Outcome::Unreadable;
    // Entries added before the damaged row are dropped.
    resetCatalog(mdb);
  }
  return result;
}

}  // namespace legacy_archive
