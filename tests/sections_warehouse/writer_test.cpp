// The extractor's writers of the warehouse and print-layout sections on a real archive:
// items without barcode and the count line of the layouts. (The golden text and the
// empty archive: tests/sections_writers.)
#include <gtest/gtest.h>

#include <string>

#include "archive_test.h"
#include "warehouse_fixture.h"

namespace warehouse {
namespace {

using WarehouseWriter = test_support::ArchiveTest;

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
