// The extractor's writers of the document sections on a real archive: the exact bytes of
// the file for the fixture archive, and an archive without documents.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "documents_fixture.h"

namespace documents {
namespace {

class DocumentWriter : public ::testing::Test {
 protected:
  TempFolder folder;
  std::string archive = folder / "Dunvex.mdb";
};

std::vector<std::string> writtenSections() {
  std::vector<std::string> sections = documentSections();
  sections.push_back("ProgrDocumenti");
  return sections;
}

// Every edge case of documents_archive.sql, line by line: the headers and rows of the
// customer missing from CliFor left out, a row without header left out, the payment
// condition 9 (not exported) as an empty line, both discounts of an invoice written
// (the importer chooses), Null numbers and texts as empty lines, every counter row.
TEST_F(DocumentWriter, WritesTheGoldenText) {
  writeArchive(archive, readFile(testFile("documents_archive.sql")));
  const std::string written = exportSections(archive, writtenSections());
  const std::string golden = readFile(testFile("documents_export.golden"));
  // Left in the build folder for inspection when they differ.
  if (written != golden) writeFile(std::string(std::getenv("PROJECT_BINARY_DIR")) + "/documents_written.txt", written);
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

// No documents at all: each section is its header and " 0 ".
TEST_F(DocumentWriter, EmptyArchiveGivesCountZeroEverywhere) {
  writeArchive(archive, "");
  std::string expected;
  for (const std::string& section : writtenSections()) expected += section + "\r\n 0 \r\n";
  EXPECT_EQ(expected, exportSections(archive, writtenSections()));
}

// Documents whose customers all vanished leave their sections empty, rows included.
TEST_F(DocumentWriter, DocumentsOfMissingCustomersLeaveEmptySections) {
  writeArchive(archive,
               "INSERT INTO TestataBolle (idDocumento, idCliFor, Numero, Anno) VALUES (1, 7, 1, 2020);\n"
               "INSERT INTO TestataBolle (idDocumento, idCliFor, Numero, Anno) VALUES (2, NULL, 2, 2020);\n"
               "INSERT INTO RigheBolle (idRigaDocumento, idDocumento) VALUES (1, 1);\n"
               "INSERT INTO RigheBolle (idRigaDocumento, idDocumento) VALUES (2, 2);\n");
  EXPECT_EQ("TestataBolle\r\n 0 \r\nRigheBolle\r\n 0 \r\n", exportSections(archive, {"TestataBolle", "RigheBolle"}));
}

}  // namespace
}  // namespace documents
