// Jet 4 archives written by sqlite2mdb with the row shapes and stored bytes that Access
// leaves in real files: rows stored before columns were added, stale stored row counts,
// pages that do not belong to a table, dates outside Access's range.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "archive_rows.h"
#include "archive_test_support.h"
#include "legacy_archive/archive.h"
#include "mdb_reader_dump.h"

namespace legacy_archive {
namespace {

using archive_test::TempFolder;
using exportfile::LegacyType;
using exportfile::LegacyValue;

constexpr std::size_t kPage = 4096;

// Writes folder/Dunvex.mdb from SQL run on a new SQLite database.
std::string writeArchive(const TempFolder& folder, const std::string& sql) {
  const std::string sqlitePath = folder.file("source.sqlite");
  sqlite3* db = nullptr;
  if (sqlite3_open(sqlitePath.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot create " + sqlitePath);
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("fixture SQL: " + message);
  const std::string mdb = folder.file("Dunvex.mdb");
  const std::string command = "'" + std::string(std::getenv("PROJECT_BINARY_DIR")) + "/bin/sqlite2mdb' '" + sqlitePath +
                              "' '" + mdb + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("sqlite2mdb failed");
  return mdb;
}

using archive_test::asText;
using archive_test::rowsOf;

std::uint32_t get32(const std::string& file, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(file[at + static_cast<std::size_t>(i)]);
  return v;
}

void put32(std::string& file, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// Pages of one kind (0x01 data, 0x02 table definition) of a Jet 4 file.
std::vector<std::uint32_t> pagesOfKind(const std::string& file, char kind) {
  std::vector<std::uint32_t> pages;
  for (std::size_t p = 1; p * kPage < file.size(); ++p)
    if (file[p * kPage] == kind && file[p * kPage + 1] == 1) pages.push_back(static_cast<std::uint32_t>(p));
  return pages;
}

constexpr std::size_t kStoredRowCountOffset = 16;  // in a Jet 4 table definition page

// Columns added to a table after rows were stored: those rows keep their shorter column
// count, and the columns they lack read as Access reads them, No for a Yes/No field and
// Null for every other type. mdb-reader reads the same.
TEST(StoredRows, ColumnsAddedAfterARowWasStoredReadNoOrNull) {
  TempFolder dir;
  const std::string path = writeArchive(dir, R"sql(
    CREATE TABLE Articoli (idArticolo Long, Descrizione "Text(20)", Attivo "Yes/No", Prezzo Currency,
                           Note Memo, Scadenza "Date/Time", Sconto Double, Reparto "Text(10)");
    INSERT INTO Articoli VALUES (1, 'Vite', NULL, NULL, NULL, NULL, NULL, NULL);
    INSERT INTO Articoli VALUES (2, 'Dado', 1, '2.5', NULL, NULL, NULL, NULL);
    INSERT INTO Articoli VALUES (3, 'Rondella', 1, '0.75', 'nota', '2024-03-01', 10, 'R1');
    INSERT INTO Articoli VALUES (4, NULL, 0, NULL, NULL, NULL, NULL, NULL);
    CREATE TABLE sqlite2mdb_stored_columns (table_name TEXT, row_id INTEGER, columns INTEGER);
    INSERT INTO sqlite2mdb_stored_columns VALUES ('Articoli', 1, 2), ('Articoli', 2, 4), ('Articoli', 4, 3);
  )sql");
  auto archive = Archive::open(path);
  const std::vector<std::vector<std::string>> expected = {
      {"1", "Vite", "false", "\\N", "\\N", "\\N", "\\N", "\\N"},
      {"2", "Dado", "true", "2.5", "\\N", "\\N", "\\N", "\\N"},
      {"3", "Rondella", "true", "0.75", "nota", "2024-03-01", "10", "R1"},
      {"4", "\\N", "false", "\\N", "\\N", "\\N", "\\N", "\\N"}};
  EXPECT_EQ(rowsOf(*archive, "SELECT * FROM Articoli ORDER BY idArticolo"), expected);
  // A Yes/No field that the row lacks compares as No, as in Access.
  EXPECT_EQ(rowsOf(*archive, "SELECT idArticolo FROM Articoli WHERE Attivo = False ORDER BY idArticolo"),
            (std::vector<std::vector<std::string>>{{"1"}, {"4"}}));

  // mdb-export (libmdb's own reading) shows the Yes/No field as 0/1.
  std::string exported;
  ASSERT_EQ(archive_test::runCommand("mdb-export '" + path + "' Articoli", &exported), 0);
  EXPECT_EQ(exported.substr(exported.find('\n') + 1),
            "1,\"Vite\",0,,,,,\n2,\"Dado\",1,2.5000,,,,\n3,\"Rondella\",1,0.7500,\"nota\",\"03/01/24 00:00:00\",10,\"R1\"\n"
            "4,,0,,,,,\n");

  auto reader = archive_test::readWithMdbReader(path);
  const auto& rows = reader["Articoli"].rows;
  ASSERT_EQ(rows.size(), 4u);
  for (const auto& row : rows) {
    const auto& want = expected[static_cast<std::size_t>(std::stoi(row[0]) - 1)];
    EXPECT_EQ(row[1], want[1]);
    EXPECT_EQ(row[2], want[2]) << "Attivo of " << row[0];
    for (std::size_t c : {3u, 4u, 5u, 6u, 7u})
      if (want[c] == "\\N") EXPECT_EQ(row[c], "\\N") << "column " << c << " of " << row[0];
  }
}

const char* kThreeRows = R"sql(
  CREATE TABLE Causali (idCausale Long, Descrizione "Text(30)");
  INSERT INTO Causali VALUES (1, 'Vendita'), (2, 'Acquisto'), (3, 'Reso');
)sql";

// Access leaves the stored row counts of a table and of the catalogue stale until the
// archive is compacted: a count alone that differs from the rows present is no damage.
TEST(StoredRows, StaleStoredCountsAreReadInFull) {
  for (std::uint32_t storedCount : {0u, 1u, 7u}) {
    TempFolder dir;
    const std::string path = writeArchive(dir, kThreeRows);
    std::string file = archive_test::readFile(path);
    std::vector<std::uint32_t> definitions = pagesOfKind(file, 0x02);
    ASSERT_EQ(definitions.size(), 2u);  // the catalogue (page 2) and Causali
    for (std::uint32_t page : definitions) put32(file, page * kPage + kStoredRowCountOffset, storedCount);
    archive_test::writeFile(path, file);

    auto archive = Archive::open(path);
    EXPECT_EQ(archive->tableNames(), std::vector<std::string>{"Causali"});
    EXPECT_EQ(rowsOf(*archive, "SELECT idCausale, Descrizione FROM Causali ORDER BY idCausale"),
              (std::vector<std::vector<std::string>>{{"1", "Vendita"}, {"2", "Acquisto"}, {"3", "Reso"}}));
    EXPECT_EQ(archive->openTable("Causali")->recordCount(), 3);
    auto reader = archive_test::readWithMdbReader(path);
    EXPECT_EQ(reader["Causali"].storedRowCount, storedCount);
    EXPECT_EQ(reader["Causali"].rows.size(), 3u);
  }
}

// A page of a table's page chain that is no data page of that table is damage, found
// where it lies; libmdb alone would skip it and lose its rows without a word.
TEST(StoredRows, ForeignPageInThePageChainIsDamage) {
  for (int damage = 0; damage < 2; ++damage) {
    TempFolder dir;
    const std::string path = writeArchive(dir, kThreeRows);
    std::string file = archive_test::readFile(path);
    std::vector<std::uint32_t> definitions = pagesOfKind(file, 0x02);
    ASSERT_EQ(definitions.size(), 2u);
    const std::uint32_t causali = definitions[0] == 2 ? definitions[1] : definitions[0];
    std::uint32_t dataPage = 0;
    for (std::uint32_t p : pagesOfKind(file, 0x01))
      if (get32(file, p * kPage + 4) == causali) dataPage = p;
    ASSERT_NE(dataPage, 0u);
    if (damage == 0) put32(file, dataPage * kPage + 4, 2);  // owned by the catalogue
    else file[dataPage * kPage] = 0x04;                      // not a data page at all
    archive_test::writeFile(path, file);

    auto archive = Archive::open(path);
    try {
      archive->openQuery("SELECT * FROM Causali");
      ADD_FAILURE() << "read a table with a foreign page";
    } catch (const ArchiveError& e) {
      EXPECT_EQ(e.kind(), ArchiveError::Kind::NotAnArchive) << e.what();
      EXPECT_NE(std::string(e.what()).find("\"Causali\""), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("pagina " + std::to_string(dataPage)), std::string::npos) << e.what();
    }
  }
}

struct StoredDate {
  const char* days;      // the stored day count, as sqlite2mdb takes it
  const char* expected;  // the date read, or "" when the value is damage
};

class StoredDates : public ::testing::TestWithParam<StoredDate> {};

// Dates outside 100-01-01 .. 9999-12-31 cannot come from Access: the table is refused as
// damaged, naming table, field and row, instead of carrying year 0 or 10000 to the import.
TEST_P(StoredDates, AreReadOrRefusedAsDamage) {
  TempFolder dir;
  const std::string path = writeArchive(dir, std::string(R"sql(
    CREATE TABLE Scadenze (idScadenza Long, Importo Currency, DataScadenza "Date/Time");
    INSERT INTO Scadenze VALUES (1, '10', '2020-01-31');
    INSERT INTO Scadenze VALUES (2, '20', )sql") + GetParam().days + ");");
  auto archive = Archive::open(path);
  const std::string expected = GetParam().expected;
  try {
    auto rows = rowsOf(*archive, "SELECT DataScadenza FROM Scadenze ORDER BY idScadenza");
    EXPECT_FALSE(expected.empty()) << "read " << rows[1][0] << " from " << GetParam().days;
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"2020-01-31"}, {expected}}));
  } catch (const ArchiveError& e) {
    const std::string message = e.what();
    EXPECT_TRUE(expected.empty()) << message;
    EXPECT_EQ(e.kind(), ArchiveError::Kind::NotAnArchive) << message;
    for (const char* part : {"\"Scadenze\"", "\"DataScadenza\"", "riga 2", "danneggiato"})
      EXPECT_NE(message.find(part), std::string::npos) << part << " in: " << message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, StoredDates,
    ::testing::Values(StoredDate{"-1.9999999", "1899-12-30"},       // 23:59:59.99 of 1899-12-29, rounded up
                      StoredDate{"-657434.5", "0100-01-01"},         // Access's first day
                      StoredDate{"2958465.5", "9999-12-31"},         // and its last
                      StoredDate{"-657435.5", ""},                   // year 99
                      StoredDate{"-1000000", ""},                    // a negative year
                      StoredDate{"2958466", ""},                     // year 10000
                      StoredDate{"1e300", ""}));

}  // namespace
}  // namespace legacy_archive
