// Files written by Access itself (public test data of other Access readers, see
// access_files/README.md): values read as Access reads them, compared with mdb-reader
// where it reads them right.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "archive_rows.h"
#include "archive_test_support.h"
#include "legacy_archive/archive.h"
#include "mdb_reader_dump.h"

namespace legacy_archive {
namespace {

using archive_test::TempFolder;
using exportfile::LegacyType;
using exportfile::LegacyValue;

using archive_test::asText;
using archive_test::rowsOf;

// Access 2016, one row stored when the table had two of its three Yes/No columns: the
// missing one reads No (Access, mdb-export and mdb-reader agree), never Null.
TEST(RealAccessFiles, RowStoredBeforeAColumnWasAddedReadsNoForYesNo) {
  TempFolder dir;
  const std::string path = archive_test::unpackAccessFile(dir, "withinsertedcol.accdb");
  auto reader = archive_test::readWithMdbReader(path);
  auto archive = Archive::open(path);
  auto rows = rowsOf(*archive, "SELECT col1, col2, col3 FROM Table1");
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"true", "true", "false"}}));
  EXPECT_EQ(rows, reader["Table1"].rows);
}

// Access 2016, columns deleted and added around a stored row: every value where mdb-reader
// and mdb-export find it.
TEST(RealAccessFiles, DeletedColumnsKeepTheOthersInPlace) {
  TempFolder dir;
  const std::string path = archive_test::unpackAccessFile(dir, "withdeletedcol.accdb");
  auto reader = archive_test::readWithMdbReader(path);
  auto archive = Archive::open(path);
  EXPECT_EQ(rowsOf(*archive, "SELECT col2, col3, col5, col6, col7, col8, col1 FROM Table1"), reader["Table1"].rows);
  EXPECT_EQ(rowsOf(*archive, "SELECT * FROM [~TMPCLP236321]"), reader["~TMPCLP236321"].rows);
}

// Access 97 replication ids: the standard 8-4-4-4-12 form in braces and upper case, the
// same GUID mdb-reader reads (it prints them bare and in lower case).
TEST(RealAccessFiles, ReplicationIdsInStandardForm) {
  TempFolder dir;
  const std::string path = archive_test::unpackAccessFile(dir, "testIndexCodesV1997.mdb");
  auto reader = archive_test::readWithMdbReader(path);
  auto archive = Archive::open(path);
  auto rows = rowsOf(*archive, "SELECT name, data FROM Table13");
  ASSERT_EQ(rows.size(), reader["Table13"].rows.size());
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], (std::vector<std::string>{"row0", "{8E39276A-BCA8-4AC4-891E-49911D8438DD}"}));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string expected = "{" + reader["Table13"].rows[i][1] + "}";
    std::transform(expected.begin(), expected.end(), expected.begin(), [](unsigned char c) { return std::toupper(c); });
    EXPECT_EQ(rows[i][1], expected) << rows[i][0];
  }
}

// Access 2010 left this table's stored count at 3 with 4 rows present (it is stale until a
// compact): every row is read, as mdb-reader and mdb-export read them.
TEST(RealAccessFiles, StaleStoredRowCountIsReadInFull) {
  TempFolder dir;
  const std::string path = archive_test::unpackAccessFile(dir, "calcFieldTestV2010.accdb");
  auto reader = archive_test::readWithMdbReader(path);
  ASSERT_EQ(reader["Table1"].storedRowCount, 3);
  ASSERT_EQ(reader["Table1"].rows.size(), 4u);
  auto archive = Archive::open(path);
  auto rs = archive->openTable("Table1");
  EXPECT_EQ(rs->recordCount(), 4);
  EXPECT_EQ(rowsOf(*archive, "SELECT ID, FirstName FROM Table1 ORDER BY ID"),
            (std::vector<std::vector<std::string>>{{"1", "Bruce"}, {"2", "Bart"}, {"3", "John"}, {"4", "Test"}}));
}

// Dates before 1900 of an Access 2007 file, as Access shows them (the reading
// jackcess's own tests expect of this file).
TEST(RealAccessFiles, OldDates) {
  TempFolder dir;
  auto archive = Archive::open(archive_test::unpackAccessFile(dir, "oldDatesV2007.accdb"));
  EXPECT_EQ(rowsOf(*archive, "SELECT DateField FROM Table1 ORDER BY ID"),
            (std::vector<std::vector<std::string>>{{"1582-10-15"}, {"1582-10-14"}, {"1492-01-10"}, {"1392-01-10"}}));
}

struct UnreadableColumn {
  const char* file;
  const char* table;
  const char* column;
  const char* readableColumn;  // another column of the table, which stays readable
  const char* why;
};

class UnreadableColumns : public ::testing::TestWithParam<UnreadableColumn> {};

// Types of Access 2007 and later that the engine cannot decode: a query that reads such a
// column, in its result or in a condition, fails naming table and column; the other
// columns of the table stay readable.
TEST_P(UnreadableColumns, FailTheQueriesThatReadThem) {
  const UnreadableColumn& c = GetParam();
  TempFolder dir;
  auto archive = Archive::open(archive_test::unpackAccessFile(dir, c.file));
  const std::string table = std::string("[") + c.table + "]";
  const std::string column = std::string("[") + c.column + "]";
  try {
    archive->openQuery("SELECT * FROM " + table);  // names the first such column of the table
    ADD_FAILURE() << "read every column of " << table;
  } catch (const ArchiveError& e) {
    EXPECT_EQ(e.kind(), ArchiveError::Kind::UnreadableColumn) << e.what();
  }
  for (const std::string& sql : {"SELECT " + column + " FROM " + table,
                                 "SELECT " + std::string(c.readableColumn) + " FROM " + table + " WHERE " + column + " IS NULL"}) {
    try {
      archive->openQuery(sql);
      ADD_FAILURE() << "read: " << sql;
    } catch (const ArchiveError& e) {
      const std::string message = e.what();
      EXPECT_EQ(e.kind(), ArchiveError::Kind::UnreadableColumn) << message;
      EXPECT_NE(message.find(std::string("\"") + c.column + "\""), std::string::npos) << message;
      EXPECT_NE(message.find(std::string("\"") + c.table + "\""), std::string::npos) << message;
      EXPECT_NE(message.find(c.why), std::string::npos) << message;
    }
  }
  auto rs = archive->openQuery("SELECT COUNT(*) AS n, MIN(" + std::string(c.readableColumn) + ") AS m FROM " + table);
  EXPECT_GT(rs->field("n").integer, 0);
  EXPECT_FALSE(rs->field("m").isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Access2007AndLater, UnreadableColumns,
    ::testing::Values(UnreadableColumn{"bigint.accdb", "Table", "Numeric", "ID", "Large Number"},
                      UnreadableColumn{"attachments.accdb", "Table1", "Attachments", "Comment", "allegato"},
                      UnreadableColumn{"calcFieldTestV2010.accdb", "Table1", "LastFirst", "LastName", "campo calcolato"},
                      UnreadableColumn{"calcFieldTestV2010.accdb", "Table1", "MonthlySalary", "Salary", "campo calcolato"},
                      UnreadableColumn{"extDateTestV2019.accdb", "Table1", "DateExt", "DateNormal", "data/ora estesa"},
                      UnreadableColumn{"extDateTestV2019.accdb", "Table1", "DateNormalCalc", "DateNormal", "campo calcolato"}));

struct ProtectedFile {
  const char* file;
  const char* says;
};

class ProtectedFiles : public ::testing::TestWithParam<ProtectedFile> {};

// Access refuses these without their password; the user must learn that, not that the
// archive is damaged.
TEST_P(ProtectedFiles, AreRefusedAsProtected) {
  TempFolder dir;
  const std::string path = archive_test::unpackAccessFile(dir, GetParam().file);
  try {
    Archive::open(path);
    ADD_FAILURE() << "opened " << GetParam().file;
  } catch (const ArchiveError& e) {
    const std::string message = e.what();
    EXPECT_EQ(e.kind(), ArchiveError::Kind::Protected) << message;
    EXPECT_NE(message.find(GetParam().says), std::string::npos) << message;
    EXPECT_EQ(message.find("danneggiat"), std::string::npos) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProtectedFiles,
    ::testing::Values(ProtectedFile{"V2003_with-password.mdb", "protetto da password"},
                      ProtectedFile{"V2010_with-password-first-pages.accdb", "cifrato"}));

}  // namespace
}  // namespace legacy_archive
