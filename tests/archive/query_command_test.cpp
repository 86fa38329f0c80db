// migra_dunvex query: the count line, the value lines in the export encodings, memo
// markers, and the exit codes for wrong usage and refused archives or queries.
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "archive_test_support.h"
#include "shell.h"
#include "exportfile/export_format.h"

namespace {

using archive_test::TempFolder;

struct Outcome {
  int exitCode;
  std::string out, err;
};

using test_support::shellQuoted;

// `environment`: assignments put before the command, as a shell reads them.
Outcome runQuery(const std::vector<std::string>& args, const std::string& environment = "") {
  TempFolder dir;
  std::string command = environment + " " + shellQuoted(std::string(std::getenv("PROJECT_BINARY_DIR")) + "/bin/migra_dunvex") + " query";
  for (const auto& a : args) command += " " + shellQuoted(a);
  command += " >" + shellQuoted(dir.file("out")) + " 2>" + shellQuoted(dir.file("err"));
  int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, archive_test::readFile(dir.file("out")),
          archive_test::readFile(dir.file("err"))};
}

TEST(QueryCommand, PrintsCountThenOneValueLinePerField) {
  Outcome r = runQuery({archive_test::nwindPath(),
                        "SELECT ShipperID, CompanyName, Phone FROM Shippers WHERE ShipperID < 3 ORDER BY ShipperID"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, " 2 \r\n1\r\nSpeedy Express\r\n(503) 555-9831\r\n2\r\nUnited Package\r\n(503) 555-3199\r\n");
}

TEST(QueryCommand, EncodesByAccessTypeAndMarksMemos) {
  Outcome r = runQuery({archive_test::nwindPath(),
                        "SELECT EmployeeID, BirthDate, Notes, Region FROM Employees WHERE EmployeeID = 9"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::string expectedStart = " 1 \r\n9\r\n1966-01-27\r\nAnne has a BA degree in English from St.";
  EXPECT_EQ(r.out.substr(0, expectedStart.size()), expectedStart);
  // The marker goes out in Windows-1252 like every line: its pound sign is one byte.
  std::string marker = exportfile::kEndOfMemoMarker;
  for (std::size_t at; (at = marker.find("\xC2\xA3")) != std::string::npos;) marker.replace(at, 2, "\xA3");
  std::string expectedEnd = marker + "\r\n\r\n";  // then the Null Region
  ASSERT_GE(r.out.size(), expectedEnd.size());
  EXPECT_EQ(r.out.substr(r.out.size() - expectedEnd.size()), expectedEnd);
}

TEST(QueryCommand, NullMemoStillTakesItsMarker) {
  Outcome r = runQuery({archive_test::nwindPath(), "SELECT SupplierID, HomePage FROM Suppliers WHERE SupplierID = 1"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::string marker = exportfile::kEndOfMemoMarker;
  for (std::size_t at; (at = marker.find("\xC2\xA3")) != std::string::npos;) marker.replace(at, 2, "\xA3");
  EXPECT_EQ(r.out, " 1 \r\n1\r\n\r\n" + marker + "\r\n");
}

TEST(QueryCommand, WritesWindows1252) {
  Outcome r = runQuery({archive_test::nwindPath(), "SELECT City FROM Customers WHERE CustomerID = 'BERGS'"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, " 1 \r\nLule\xE5\r\n");
}

struct Failure {
  std::vector<std::string> args;
  int exitCode;
};

TEST(QueryCommand, ExitCodes) {
  TempFolder dir;
  archive_test::writeFile(dir.file("garbage.mdb"), std::string(4096, '\x7f'));
  const Failure cases[] = {
      {{}, 2},
      {{archive_test::nwindPath()}, 2},
      {{archive_test::nwindPath(), "SELECT 1", "extra"}, 2},
      {{dir.file("Dunvex.mdb"), "SELECT * FROM CondPag"}, 4},
      {{dir.file("garbage.mdb"), "SELECT * FROM CondPag"}, 4},
      {{archive_test::nwindPath(), "SELECT ECF_Fax FROM Customers"}, 4},
      {{archive_test::nwindPath(), "SELECT * FROM DatiAzienda"}, 4},
  };
  for (const auto& c : cases) {
    Outcome r = runQuery(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << (c.args.empty() ? "" : c.args.back());
    EXPECT_FALSE(r.err.empty());
    if (c.exitCode == 4) {
      EXPECT_TRUE(r.out.empty()) << r.out;
    }
  }
}

// Access 2010 left this table's stored row count at 3 with 4 rows present: the rows in
// full on standard output, one warning on standard error, success.
TEST(QueryCommand, StaleStoredRowCountWarnsOnStandardErrorOnly) {
  TempFolder dir;
  const std::string path = archive_test::unpackAccessFile(dir, "calcFieldTestV2010.accdb");
  Outcome r = runQuery({path, "SELECT ID FROM Table1 ORDER BY ID"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, " 4 \r\n1\r\n2\r\n3\r\n4\r\n");
  EXPECT_NE(r.err.find("Avviso: la tabella \"Table1\" dichiara 3 righe e ne contiene 4"), std::string::npos) << r.err;
}

TEST(QueryCommand, UnreadableColumnIsRefusedNamingTableAndColumn) {
  TempFolder dir;
  const std::string path = archive_test::unpackAccessFile(dir, "bigint.accdb");
  Outcome r = runQuery({path, "SELECT ID, [Numeric] FROM [Table]"});
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_NE(r.err.find("Il campo \"Numeric\" della tabella \"Table\""), std::string::npos) << r.err;
}

// libmdb prints hex dumps on standard output: of the property blocks it does not
// recognise, and of every row when MDBOPTS asks for it. Standard output holds the
// result and nothing else; libmdb's lines go to standard error.
TEST(QueryCommand, NothingOfLibmdbReachesStandardOutput) {
  TempFolder dir;
  std::string unknownProperties = archive_test::readFile(archive_test::nwindPath());
  for (std::size_t at = 0; (at = unknownProperties.find(std::string("KKD\0", 4), at)) != std::string::npos;)
    unknownProperties[at + 2] = 'X';
  archive_test::writeFile(dir.file("properties.mdb"), unknownProperties);

  struct Case {
    const char* what;
    std::string archive, environment;
  };
  const Case cases[] = {
      {"property blocks of an unknown format", dir.file("properties.mdb"), ""},
      {"libmdb's row dumps switched on", archive_test::nwindPath(), "MDBOPTS=debug_row"},
  };
  for (const auto& c : cases) {
    Outcome r = runQuery({c.archive, "SELECT COUNT(*) AS n FROM Shippers"}, c.environment);
    EXPECT_EQ(r.exitCode, 0) << c.what << ": " << r.err;
    EXPECT_EQ(r.out, " 1 \r\n3\r\n") << c.what;
  }
  // The dumps are libmdb's: they did happen, on standard error.
  EXPECT_NE(runQuery({archive_test::nwindPath(), "SELECT * FROM Shippers"}, "MDBOPTS=debug_row").err.find("bitmask_sz"),
            std::string::npos);
}

// A FIFO as the archive: refused at once (an open would wait for a writer for ever).
TEST(QueryCommand, FifoIsRefusedNotWaitedOn) {
  TempFolder dir;
  const std::string fifo = dir.file("Dunvex.mdb");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Outcome r = runQuery({fifo, "SELECT * FROM CondPag"});
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_EQ(r.err, "Archivio \"" + fifo + "\": è una pipe (FIFO), non un file\n");
}

}  // namespace
