// scripts/dunvex-demo-archive builds legacy installations whose archives hold
// exactly the tables and fields of schema/dunvex.sql and pass the extractor's
// pre-checks.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "test_support.h"

namespace sqlite2mdb_test {
namespace {

// One expected archive column: its name and the type code that mdbReadTable reports in its types.
struct SchemaColumn {
  std::string name;
  int jetType;
};

// Taken by value, so lowercasing does not touch the caller's string. Text matches by prefix, so
// "Text(60)" lowercases to "text(60)" and gives 0x0a. Any declared type not listed gives -1.
int jetTypeOf(std::string declared) {
  for (char& c : declared) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (declared == "yes/no") return 0x01;
  if (declared == "byte") return 0x02;
  if (declared == "integer") return 0x03;
  if (declared == "long") return 0x04;
  if (declared == "currency") return 0x05;
  if (declared == "single") return 0x06;
  if (declared == "double") return 0x07;
  if (declared == "date/time") return 0x08;
  if (declared.rfind("text", 0) == 0) return 0x0a;
  if (declared == "memo") return 0x0c;
  return -1;
}

// Tables of schema/dunvex.sql in declaration order, with their columns.
std::vector<std::pair<std::string, std::vector<SchemaColumn>>> schemaTables() {
  // SQLite itself parses the schema DDL in memory, so the test reads the same tables and columns
  // the DDL declares.
  std::ifstream in(sourceDir() + "/schema/dunvex.sql");
  std::stringstream ddl;
  ddl << in.rdbuf();
  Sqlite db(":memory:");
  db.exec(ddl.str());
  std::vector<std::pair<std::string, std::vector<SchemaColumn>>> out;
  sqlite3_stmt* list = nullptr;
  // Ordering by rowid gives the tables in the order the DDL created them.
  sqlite3_prepare_v2(db.get(), "SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid", -1, &list, nullptr);
  while (sqlite3_step(list) == SQLITE_ROW) out.push_back({reinterpret_cast<const char*>(sqlite3_column_text(list, 0)), {}});
  sqlite3_finalize(list);
  for (auto& [table, columns] : out) {
    sqlite3_stmt* info = nullptr;
    // Column 1 of table_info is the column name and column 2 its declared type, in declaration
    // order.
    sqlite3_prepare_v2(db.get(), ("PRAGMA table_info(\"" + table + "\")").c_str(), -1, &info, nullptr);
    while (sqlite3_step(info) == SQLITE_ROW)
      columns.push_back({reinterpret_cast<const char*>(sqlite3_column_text(info, 1)),
                         jetTypeOf(reinterpret_cast<const char*>(sqlite3_column_text(info, 2)))});
    sqlite3_finalize(info);
  }
  return out;
}

// Runs the demo script with SQLITE2MDB set empty and stderr merged into stdout. Returns run's exit
// status and fills out when it is given.
int demo(const std::string& dir, const std::string& options, std::string* out = nullptr) {
  return run("SQLITE2MDB= " + shellQuoted(sourceDir() + "/scripts/dunvex-demo-archive") + " " + shellQuoted(dir) + " " +
                 options + " 2>&1",
             out);
}

// Copies archive tables into SQLite (values as libmdb's texts) to run the pre-check queries.
void load(Sqlite& db, const std::string& mdb, const std::string& table) {
  const MdbTable t = mdbReadTable(mdb, table);
  // Columns get no declared type, so every value stays the text libmdb gave.
  std::string ddl = "CREATE TABLE \"" + table + "\" (";
  for (std::size_t i = 0; i < t.columns.size(); ++i) ddl += (i ? ", \"" : "\"") + t.columns[i] + "\"";
  db.exec(ddl + ")");
  sqlite3_stmt* insert = nullptr;
  std::string sql = "INSERT INTO \"" + table + "\" VALUES (";
  for (std::size_t i = 0; i < t.columns.size(); ++i) sql += i ? ", ?" : "?";
  sqlite3_prepare_v2(db.get(), (sql + ")").c_str(), -1, &insert, nullptr);
  for (const auto& row : t.rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      // "\N" is the Null marker in libmdb's texts. Any other value is bound as text.
      if (row[i] == "\\N") sqlite3_bind_null(insert, static_cast<int>(i + 1));
      else sqlite3_bind_text(insert, static_cast<int>(i + 1), row[i].c_str(), -1, SQLITE_TRANSIENT);
    }
    sqlite3_step(insert);
    // Reset lets the one prepared insert serve every row.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
}

int countRows(Sqlite& db, const std::string& sql) {
  // The query is wrapped as a subquery, so a GROUP BY query counts its groups, not its rows. A
  // prepare failure throws with SQLite's message.
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db.get(), ("SELECT COUNT(*) FROM (" + sql + ")").c_str(), -1, &stmt, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db.get()));
  sqlite3_step(stmt);
  const int n = sqlite3_column_int(stmt, 0);
  sqlite3_finalize(stmt);
  return n;
}

class DemoArchive : public ::testing::Test {
 protected:
  // One demo installation, with 1500 records, two companies and seed 7, serves every test of the
  // suite. A failed run stops setup with the script's output.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    std::string out;
    ASSERT_EQ(demo(dir_->path(), "--records 1500 --companies 2 --seed 7 --sqlite2mdb " SQLITE2MDB_BIN, &out), 0) << out;
  }
  static void TearDownTestSuite() { delete dir_; }
  static TempDir* dir_;
};
TempDir* DemoArchive::dir_ = nullptr;

TEST_F(DemoArchive, EveryCompanyArchiveHasTheTablesAndFieldsOfTheSchema) {
  const auto schema = schemaTables();
  ASSERT_EQ(schema.size(), 43u);
  // Each company's archive lies in its own subfolder, AZ_001 or AZ_002.
  for (const char* company : {"AZ_001", "AZ_002"}) {
    const std::string mdb = dir_->file(std::string(company) + "/Dunvex.mdb");
    std::vector<std::string> expectedNames;
    for (const auto& t : schema) expectedNames.push_back(t.first);
    // Whole-vector equality: names and order must both match the schema.
    ASSERT_EQ(mdbTableNames(mdb), expectedNames) << company;
    for (const auto& [table, columns] : schema) {
      const MdbTable t = mdbReadTable(mdb, table);
      ASSERT_EQ(t.columns.size(), columns.size()) << table;
      for (std::size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(t.columns[i], columns[i].name) << table;
        EXPECT_EQ(t.types[i], columns[i].jetType) << table << "." << columns[i].name;
      }
    }
  }
}

TEST_F(DemoArchive, DataPassesThePreChecks) {
  const std::string mdb = dir_->file("AZ_001/Dunvex.mdb");
  Sqlite db(":memory:");
  for (const char* table : {"DatiAzienda", "LinkMagazzinoFornitori", "TestataFattAcc", "CliFor", "GiornaleTestata",
                            "PrimanotaMovimenti"})
    load(db, mdb, table);
  EXPECT_EQ(countRows(db, "SELECT ECF_Fax FROM DatiAzienda"), 1);
  // Counts duplicated CodiceArticolo/idCliFor pairs. The EXPECT_GT on the same table that follows
  // keeps a zero here from passing on an empty table.
  EXPECT_EQ(countRows(db, "select CodiceArticolo, idCliFor, count(CodiceArticolo) from LinkMagazzinoFornitori "
                          "group by CodiceArticolo, idCliFor having count(CodiceArticolo) > 1"), 0);
  EXPECT_GT(countRows(db, "SELECT * FROM LinkMagazzinoFornitori"), 0);
  // Counts TestataFattAcc rows whose idDestinazione has no CliFor row.
  EXPECT_EQ(countRows(db, "select TestataFattAcc.* from TestataFattAcc left join CliFor on "
                          "TestataFattAcc.idDestinazione = CliFor.idCliFor where CliFor.idCliFor is null"), 0);
  EXPECT_GT(countRows(db, "SELECT * FROM TestataFattAcc"), 0);
  // Counts journal headers of Tipo 'M' that have no movement matching on both the link and
  // idPrimanota. The check below requires such headers to exist.
  EXPECT_EQ(countRows(db, "SELECT GiornaleTestata.* FROM GiornaleTestata LEFT JOIN PrimanotaMovimenti ON "
                          "(GiornaleTestata.LinkPrimanotaMovimenti = PrimanotaMovimenti.LinkGiornaleTestata) AND "
                          "(GiornaleTestata.idPrimanota = PrimanotaMovimenti.idPrimanota) "
                          "WHERE PrimanotaMovimenti.idMovimento Is Null AND GiornaleTestata.Tipo='M'"), 0);
  EXPECT_GT(countRows(db, "SELECT * FROM GiornaleTestata WHERE Tipo='M'"), 0);
}

TEST_F(DemoArchive, RecordsScaleTheArchiveAndTheSeedFixesIt) {
  TempDir a, b;
  // No --companies option here, so Dunvex.mdb lies at the top of each folder.
  ASSERT_EQ(demo(a.path(), "--records 4000 --seed 3 --sqlite2mdb " SQLITE2MDB_BIN), 0);
  ASSERT_EQ(demo(b.path(), "--records 4000 --seed 3 --sqlite2mdb " SQLITE2MDB_BIN), 0);
  // cmp -s exits 0 only for byte-identical files, so the same seed must give the same archive.
  EXPECT_EQ(run("cmp -s " + shellQuoted(a.file("Dunvex.mdb")) + " " + shellQuoted(b.file("Dunvex.mdb"))), 0);
  const std::size_t small = mdbReadTable(dir_->file("AZ_001/Dunvex.mdb"), "RigheFatture").rows.size();
  const std::size_t large = mdbReadTable(a.file("Dunvex.mdb"), "RigheFatture").rows.size();
  // 4000 records against the suite's 1500 must give more than twice the RigheFatture rows.
  EXPECT_GT(large, 2 * small);
}

TEST(DemoArchiveTool, FailsClearlyWithoutSqlite2mdb) {
  TempDir dir;
  std::string out;
  // The tool is pointed at a path that does not exist. It must fail, say so, and leave no archive
  // behind.
  EXPECT_NE(demo(dir.file("x"), "--sqlite2mdb " + shellQuoted(dir.file("missing")), &out), 0);
  EXPECT_NE(out.find("sqlite2mdb not found"), std::string::npos) << out;
  EXPECT_NE(run("test -e " + shellQuoted(dir.file("x/Dunvex.mdb"))), 0);
}

}  // namespace
}  // namespace sqlite2mdb_test
