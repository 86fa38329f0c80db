// The extractor's writers of the prima nota, journal and company-data sections on a real
// archive: entries whose invoice is gone and company tables of other sizes than one row.
// (The golden text and the empty archive: tests/sections_writers.)
#include <gtest/gtest.h>

#include <string>

#include "archive_test.h"
#include "primanota_fixture.h"

namespace primanota {
namespace {

using AccountingWriter = test_support::ArchiveTest;

std::string entry(int id, const std::string& document, const std::string& createdBy) {
  return "INSERT INTO PrimanotaDocumenti (idPrimanota, idDocumento, CreatoDa, idCliFor) VALUES (" +
         std::to_string(id) + ", " + document + ", " + createdBy + ", 11);\n";
}

// Lines 2 and 3 of each entry: the look-up goes to the table of the entry's own code,
// and only an id found there survives.
TEST_F(AccountingWriter, DocumentLinkSurvivesOnlyWhenTheDocumentExists) {
  writeArchive(archive,
               "INSERT INTO TestataFatture (idDocumento) VALUES (15);\n"
               "INSERT INTO TestataFattAcc (idDocumento) VALUES (30);\n" +
                   entry(1, "15", "'F_'") +   // invoice found
                   entry(2, "30", "'F_'") +   // 30 is an accompanying invoice, not an invoice
                   entry(3, "30", "'FA'") +   // accompanying invoice found
                   entry(4, "15", "'FA'") +   // 15 is no accompanying invoice
                   entry(5, "NULL", "'F_'") + // no id: nothing to find
                   entry(6, "15", "'f_'") +   // codes compare exactly: no look-up
                   entry(7, "99", "NULL") +   // no code at all
                   entry(8, "99", "'P_'"));
  const std::string written = exportSections(archive, {"PrimanotaDocumenti"});
  const std::string expected[][2] = {{"15", "F_"}, {"", "P_"}, {"30", "FA"}, {"", "P_"},
                                     {"", "P_"},   {"15", "f_"}, {"99", ""}, {"99", "P_"}};
  std::size_t at = written.find("\r\n", written.find("\r\n") + 2) + 2;  // after the count line
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i + 1);
    const std::string record =
        std::to_string(i + 1) + "\r\n" + expected[i][0] + "\r\n" + expected[i][1] + "\r\n";
    ASSERT_EQ(record, written.substr(at, record.size()));
    // 24 value lines and the end-of-memo marker.
    for (int line = 0; line < 25; ++line) at = written.find("\r\n", at) + 2;
  }
  EXPECT_EQ(written.size(), at);
}

// The writer sends every row; the importer is the one that insists on exactly one.
TEST_F(AccountingWriter, CompanyCountLineIsTheNumberOfRows) {
  writeArchive(archive,
               "INSERT INTO DatiAzienda (RagioneSociale1) VALUES ('Prima');\n"
               "INSERT INTO DatiAzienda (RagioneSociale1) VALUES ('Seconda');\n");
  const std::string written = exportSections(archive, {"DatiAzienda"});
  ASSERT_EQ("DatiAzienda\r\n 2 \r\nPrima\r\n", written.substr(0, 25));
  std::size_t lineCount = 0;
  for (std::size_t at = 0; (at = written.find("\r\n", at)) != std::string::npos; at += 2) ++lineCount;
  EXPECT_EQ(2u + 2 * 57, lineCount);
}

}  // namespace
}  // namespace primanota
