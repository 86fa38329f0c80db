// The extractor's writers of the document sections on a real archive: documents whose
// customers are gone. (The golden text and the empty archive: tests/sections_writers.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "archive_test.h"
#include "documents_fixture.h"

namespace documents {
namespace {

using DocumentWriter = test_support::ArchiveTest;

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
