// The extractor's writers of the warehouse and print-layout sections on a real archive:
// the exact bytes of the file, empty tables, and the count line of the layouts.
#include <gtest/gtest.h>

#include <string>

#include "warehouse_fixture.h"

namespace warehouse {
namespace {

class WarehouseWriter : public ::testing::Test {
 protected:
  TempFolder folder;
  std::string archive = folder / "Dunvex.mdb";
};

void expectSameLines(const std::string& golden, const std::string& written) {
  std::size_t at = 0, line = 1;
  while (at < written.size() && at < golden.size()) {
    const std::size_t wEnd = written.find("\r\n", at), gEnd = golden.find("\r\n", at);
    ASSERT_EQ(golden.substr(at, gEnd - at), written.substr(at, wEnd - at)) << "line " << line;
    ASSERT_EQ(wEnd, gEnd) << "line " << line;
    at = wEnd + 2;
    ++line;
  }
  EXPECT_EQ(golden.size(), written.size());
}

// Every edge case of warehouse_archive.sql, line by line: the memo in Windows-1252 with
// its marker, control characters dropped from ordinary text, items without barcode left
// out of BarcodeMagazzino, orphan movements and links left out, the bill of materials
// naming a missing item kept, the four layout rows left out and the count line without
// them, Null and exponent numbers.
TEST_F(WarehouseWriter, WritesTheGoldenText) {
  writeArchive(archive, readFile(testFile("warehouse_archive.sql")));
  const std::string written = exportSections(archive, warehouseSections());
  const std::string golden = readFile(testFile("warehouse_export.golden"));
  // Left in the build folder for inspection when they differ.
  if (written != golden) writeFile(binaryDir() + "/warehouse_written.txt", written);
  expectSameLines(golden, written);
}

// Empty tables: every section is its header and " 0 ", BarcodeMagazzino included.
TEST_F(WarehouseWriter, EmptyArchiveGivesCountZeroEverywhere) {
  writeArchive(archive, "");
  std::string expected;
  for (const std::string& section : warehouseSections()) expected += section + "\r\n 0 \r\n";
  EXPECT_EQ(expected, exportSections(archive, warehouseSections()));
}

// Items that all lack a barcode (Null or empty) give no barcode record.
TEST_F(WarehouseWriter, NoBarcodeGivesCountZero) {
  writeArchive(archive,
               "INSERT INTO Magazzino (codice, Barcode) VALUES ('A', NULL);\n"
               "INSERT INTO Magazzino (codice, Barcode) VALUES ('B', '');\n");
  EXPECT_EQ("BarcodeMagazzino\r\n 0 \r\n", exportSections(archive, {"BarcodeMagazzino"}));
}

std::string layoutRow(int id, const char* type, const char* part, const std::string& order) {
  return "INSERT INTO StampaPersonalizzata (idRecord, TipoDocumento, TestataRighe, NumeroOrdine, Descrizione) "
         "VALUES (" + std::to_string(id) + ", '" + type + "', '" + part + "', " + order + ", 'campo');\n";
}

std::string excludedRows() {
  return layoutRow(1001, "B_", "R", "300") + layoutRow(1002, "B_", "T", "2100") + layoutRow(1003, "FA", "R", "150") +
         layoutRow(1004, "FA", "T", "5400");
}

std::string otherRows(int n) {
  std::string sql;
  for (int i = 1; i <= n; ++i) sql += layoutRow(i, i % 2 ? "F_" : "B_", i % 3 ? "T" : "R", std::to_string(i * 10 + 1));
  return sql;
}

// The count line holds the records written, not the rows of the query.
TEST_F(WarehouseWriter, LayoutCountLeavesOutTheExcludedRows) {
  struct Case {
    const char* what;
    std::string sql;
    long count;
  };
  const Case cases[] = {
      {"four excluded and 40 others", excludedRows() + otherRows(40), 40},
      {"10 others only", otherRows(10), 10},
      {"only the four excluded", excludedRows(), 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = folder / ("layouts" + std::to_string(n++) + ".mdb");
    writeArchive(path, c.sql);
    const std::string written = exportSections(path, {"StampaPersonalizzata"});
    const std::string head = "StampaPersonalizzata\r\n " + std::to_string(c.count) + " \r\n";
    ASSERT_EQ(head, written.substr(0, head.size())) << c.what;
    std::size_t lineCount = 0;
    for (std::size_t at = 0; (at = written.find("\r\n", at)) != std::string::npos; at += 2) ++lineCount;
    EXPECT_EQ(2 + 15 * c.count, static_cast<long>(lineCount)) << c.what;
    EXPECT_EQ(std::string::npos, written.find("\r\n2100\r\n")) << c.what;
    EXPECT_EQ(std::string::npos, written.find("\r\n5400\r\n")) << c.what;
  }
}

}  // namespace
}  // namespace warehouse
