// A prima nota note far longer than any SQL literal (the engine refuses literals over
// 65,535 bytes) migrates whole: its column is a BLOB and the value is legal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "mvdb/mvdb.h"

namespace e2e {
namespace {

TEST(LongNote, NoteOverTheLiteralLimitMigratesWhole) {
  // The file's note of the first prima nota document, replaced by 1,200 lines of text with
  // apostrophes and an accented letter (Windows-1252 0xE8 in the file).
  const std::string oldNote = "Prima riga\r\nseconda \xE8\r\n";
  std::string fileNote, storedNote;
  for (int i = 0; i < 1200; ++i) {
    const std::string line = "Riga " + std::to_string(i) + " della nota: l'importo e' stato rivisto, ";
    fileNote += line + "perch\xE8\r\n";
    storedNote += (i == 0 ? "" : "\n") + line + "perch\xC3\xA8";
  }
  ASSERT_GT(storedNote.size(), 65535u);

  std::string file = readFile(testFile("e2e_export.golden"));
  const std::size_t at = file.find(oldNote, file.find("\r\nPrimanotaDocumenti\r\n"));
  ASSERT_NE(std::string::npos, at);
  file.replace(at, oldNote.size(), fileNote);

  TempFolder folder;
  const std::string kaltro = folder / "kaltro";
  std::filesystem::create_directory(kaltro);
  const std::string database = installKaltro(kaltro);
  const std::string exportPath = folder / "MVlongnote.txt";
  writeFile(exportPath, file);
  importExport(exportPath, database);

  auto db = MVDB::CreateFirebirdDatabase("", database, test_support::databaseUser(),
                                         test_support::databasePassword(), "");
  db->Connect();
  auto rs = db->CreateRecordset(MVDB::FO_RO);
  rs->Open("SELECT NOTE FROM PRIMANOTA_DOCUMENTI WHERE ID_PRIMANOTA = 1", "", "");
  const std::vector<unsigned char>& stored = rs->Field("NOTE").AsBinary();
  EXPECT_EQ(storedNote, std::string(stored.begin(), stored.end()));
  rs->Close();
  db->Disconnect();
  EXPECT_EQ(5, rowCount(database, "PRIMANOTA_DOCUMENTI"));
}

}  // namespace
}  // namespace e2e
