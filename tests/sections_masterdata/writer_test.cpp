// The extractor's writers of the master-data sections on a real archive: the exact
// bytes of the file, and the payment-condition list's limits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "masterdata_fixture.h"

namespace masterdata {
namespace {

class MasterDataWriter : public ::testing::Test {
 protected:
  TempFolder folder;
  std::string archive = folder / "Dunvex.mdb";
};

// Every edge case of masterdata_archive.sql, line by line: negative ids, Null flags,
// "s", an empty Aliquota, the Yes/No line 5 of TabellaIVA, "01" and "1", the memo with
// its CR LF and 1497 characters, control characters dropped from ordinary text,
// idCondPag 7 (not exported) as an empty line, the agent without its CliFor row left
// out of Agenti and of the links.
TEST_F(MasterDataWriter, WritesTheGoldenText) {
  writeArchive(archive, readFile(testFile("masterdata_archive.sql")));
  const std::string written = exportSections(archive, masterDataSections());
  const std::string golden = readFile(testFile("masterdata_export.golden"));
  // Left in the build folder for inspection when they differ.
  if (written != golden) writeFile(std::string(std::getenv("PROJECT_BINARY_DIR")) + "/masterdata_written.txt", written);
  // Line by line first, for a readable failure.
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

// Empty tables: every section is its header and " 0 ", LinkAgentiCliFor included.
TEST_F(MasterDataWriter, EmptyArchiveGivesCountZeroEverywhere) {
  writeArchive(archive, "");
  std::string expected;
  for (const std::string& section : masterDataSections()) expected += section + "\r\n 0 \r\n";
  EXPECT_EQ(expected, exportSections(archive, masterDataSections()));
}

std::string condPagRows(int first, int last) {
  std::string sql;
  for (int id = first; id <= last; ++id)
    sql += "INSERT INTO CondPag (idCondPag, Descrizione) VALUES (" + std::to_string(id) + ", 'c');\n";
  return sql;
}

// The list holds 1000 16-bit ids; anything beyond must stop the export, since a
// shortened list would silently turn valid references into Null.
TEST_F(MasterDataWriter, PaymentConditionListLimits) {
  struct Case {
    const char* what;
    std::string rows;
    bool fails;
  };
  const Case cases[] = {
      {"1000 conditions", condPagRows(1, 1000), false},
      {"1001 conditions", condPagRows(1, 1001), true},
      {"smallest 16-bit id", condPagRows(-32768, -32768), false},
      {"largest 16-bit id", condPagRows(32767, 32767), false},
      {"id above 16 bits", condPagRows(32768, 32768), true},
      {"id below 16 bits", condPagRows(-32769, -32769), true},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = folder / ("case" + std::to_string(n++) + ".mdb");
    writeArchive(path, c.rows);
    if (c.fails) {
      EXPECT_ANY_THROW(exportSections(path, {"CondPag"})) << c.what;
    } else {
      EXPECT_NO_THROW(exportSections(path, {"CondPag"})) << c.what;
    }
  }
}

// A customer references only conditions of the same file: 32767 is written, the Null
// and the missing one are empty lines.
TEST_F(MasterDataWriter, CustomerPaymentConditionIsReferenceOrNull) {
  writeArchive(archive,
               condPagRows(32767, 32767) +
                   "INSERT INTO CliFor (idCliFor, idCondPag) VALUES (1, 32767);\n"
                   "INSERT INTO CliFor (idCliFor, idCondPag) VALUES (2, NULL);\n"
                   "INSERT INTO CliFor (idCliFor, idCondPag) VALUES (3, 5);\n");
  const std::string text = exportSections(archive, {"CondPag", "CliFor"});
  const std::string cliFor = text.substr(text.find("CliFor\r\n"));
  std::vector<std::string> paymentLines;
  std::size_t at = cliFor.find("\r\n", 0) + 2;  // after the header
  at = cliFor.find("\r\n", at) + 2;             // after the count
  for (int record = 0; record < 3; ++record) {
    // Line 19 of a record; the memo of line 17 takes two lines when Null (empty + marker).
    for (int line = 1; line < 20; ++line) at = cliFor.find("\r\n", at) + 2;
    paymentLines.push_back(cliFor.substr(at, cliFor.find("\r\n", at) - at));
    for (int line = 20; line <= 52; ++line) at = cliFor.find("\r\n", at) + 2;
  }
  EXPECT_EQ((std::vector<std::string>{"32767", "", ""}), paymentLines);
}

}  // namespace
}  // namespace masterdata
