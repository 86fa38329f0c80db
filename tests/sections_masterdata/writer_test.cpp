// The extractor's writers of the master-data sections on a real archive: the
// payment-condition list's limits. (The golden text and the empty archive:
// tests/sections_writers.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "archive_test.h"
#include "masterdata_fixture.h"

namespace masterdata {
namespace {

using MasterDataWriter = test_support::ArchiveTest;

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
