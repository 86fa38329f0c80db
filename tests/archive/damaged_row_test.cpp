// A data row whose field lies outside the row: the offsets of its variable columns say
// the field ends before it starts. libmdb passes such a row on; the engine must refuse
// it as damage of that table, without reading the bytes the offsets point at.
#include <gtest/gtest.h>

#include "archive_test_support.h"
#include "legacy_archive/archive.h"
#include "legacy_archive/mdb_handles.h"

namespace legacy_archive {
namespace {

using archive_test::TempFolder;

// Where libmdb finds the first row of a table of a sound file.
struct RowPlace {
  long long pageOffset = -1;
  int rowStart = 0;
  size_t rowSize = 0;
};

RowPlace firstRowOf(const std::string& file, const char* tableName) {
  RowPlace place;
  MdbFile owner(mdb_open(file.c_str(), MDB_NOFLAGS));
  MdbHandle* mdb = owner.get();
  if (!mdb) return place;
  mdb_read_catalog(mdb, MDB_TABLE);
  MdbCatalogEntry* entry = mdb_get_catalogentry_by_name(mdb, tableName);
  MdbTable tableOwner(entry ? mdb_read_table(entry) : nullptr);
  MdbTableDef* table = tableOwner.get();
  if (table && mdb_read_columns(table)) {
    mdb_rewind_table(table);
    int start = 0;
    if (mdb_fetch_row(table) && mdb_find_row(mdb, static_cast<int>(table->cur_row) - 1, &start, &place.rowSize) == 0) {
      place.pageOffset = static_cast<long long>(table->cur_phys_pg) * mdb->fmt->pg_size;
      place.rowStart = start & 0x1fff;
    }
  }
  return place;
}

// Reads Shippers from the damaged copy of the Northwind file: refused as damage of that
// table with `message`, while the other tables, whole, still read.
void ExpectShippersRefusedOthersRead(const std::string& bytes, const std::string& message) {
  TempFolder dir;
  const std::string path = dir.file("Dunvex.mdb");
  archive_test::writeFile(path, bytes);
  auto archive = Archive::open(path);
  try {
    archive->openQuery("SELECT * FROM Shippers");
    ADD_FAILURE() << "read a damaged Shippers table";
  } catch (const ArchiveError& e) {
    EXPECT_EQ(e.kind(), ArchiveError::Kind::NotAnArchive);
    EXPECT_EQ(std::string(e.what()), message);
  }
  auto customers = archive->openQuery("SELECT COUNT(*) AS n FROM Customers");
  EXPECT_EQ(customers->fieldAt(0).integer, 91);
}

TEST(DamagedRow, FieldEndingBeforeItStartsIsDamageOfItsTable) {
  const RowPlace row = firstRowOf(archive_test::nwindPath(), "Shippers");
  ASSERT_GE(row.pageOffset, 0);
  std::string bytes = archive_test::readFile(archive_test::nwindPath());
  // An Access 97 row ends with its variable-column offsets (one byte each, last column
  // first after the count), then the null mask; Shippers rows are far shorter than 256
  // bytes, so no jump bytes. Move the first variable column's start to 240 bytes into
  // the row: past the row's end, and past the next offset.
  const long long rowEnd = row.pageOffset + row.rowStart + static_cast<long long>(row.rowSize) - 1;
  const unsigned columns = static_cast<unsigned char>(bytes[row.pageOffset + row.rowStart]);
  const long long firstOffset = rowEnd - (columns + 7) / 8 - 1;
  ASSERT_LT(row.rowSize, 200u);
  bytes[firstOffset] = static_cast<char>(240);
  ExpectShippersRefusedOthersRead(
      bytes, "Tabella \"Shippers\", riga 1: un campo è fuori dalla sua pagina: l'archivio è danneggiato");
}

// Where a table's definition page starts in the file, and the offset of its count of
// real indexes within it.
long long indexCountOffsetOf(const std::string& file, const char* tableName) {
  long long offset = -1;
  MdbFile mdb(mdb_open(file.c_str(), MDB_NOFLAGS));
  if (!mdb) return offset;
  mdb_read_catalog(mdb.get(), MDB_TABLE);
  if (MdbCatalogEntry* entry = mdb_get_catalogentry_by_name(mdb.get(), tableName))
    offset = static_cast<long long>(entry->table_pg) * mdb->fmt->pg_size + mdb->fmt->tab_num_ridxs_offset;
  return offset;
}

// A definition page claiming millions of indexes (found by the fuzz target): libmdb
// would allocate an entry for each, gigabytes, before reading a row. It is damage of that
// table, refused at once.
TEST(DamagedTable, ImpossibleIndexCountIsDamageOfItsTable) {
  const long long at = indexCountOffsetOf(archive_test::nwindPath(), "Shippers");
  ASSERT_GE(at, 0);
  std::string bytes = archive_test::readFile(archive_test::nwindPath());
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(i == 3 ? 0x00 : 0x7f);  // 0x007f7f7f, little-endian
  ExpectShippersRefusedOthersRead(bytes, "Tabella \"Shippers\" illeggibile: l'archivio è danneggiato");
}

}  // namespace
}  // namespace legacy_archive
