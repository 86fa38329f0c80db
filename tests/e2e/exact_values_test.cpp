// Every value of the archive arrives exactly in Kaltro (as exactly as the database layer's
// 16-digit double texts carry it), through a real .mdb, the
// extractor, the export file and the importer: numbers whose text once lost digits or
// read as another number, and Windows-1252 texts whose bytes happen to form UTF-8 in the
// file's first section (the reader once decoded them as UTF-8 up to the file's first
// invalid byte: "SCATOLE DI PIÙ…" arrived as "SCATOLE DI PIم").
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "e2e_fixture.h"
#include "mvdb/mvdb.h"

namespace e2e {
namespace {

const char kExtraRecords[] =
    "UPDATE TabellaAspettoBeni SET Descrizione = 'SCATOLE DI PIÙ…' WHERE idRecord = 3;\n"
    "UPDATE TabellaAspettoBeni SET Descrizione = 'l’imballo, Ã©' WHERE idRecord = -1;\n"
    "INSERT INTO Magazzino (Famiglia, codice, Descrizione, Giacenza, QImpegnata, Ricar1, Ricar2, PrezzoListino, "
    "PrezzoNetto) VALUES ('F', 'X9', 'Numeri esatti', 1.25e300, 0.1 + 0.2, 1e-250, "
    "-1.0 / 3.0, 12345678901234.56, -0.0001);\n";

TEST(ExactValues, NumbersAndLookalikeTextsArriveAsTheArchiveHoldsThem) {
  TempFolder folder;
  const std::string legacy = folder / "dunvex";
  std::filesystem::create_directory(legacy);
  test_support::writeArchive(legacy + "/Dunvex.mdb", readFile(testFile("e2e_archive.sql")) + kExtraRecords);
  const std::string exportPath = folder / "export.txt";
  exportArchive(legacy, exportPath);

  // Currency with all its digits, a computed Double with the digits it needs.
  const std::string file = readFile(exportPath);
  const std::size_t item = file.find("\r\nX9\r\n");
  ASSERT_NE(item, std::string::npos);
  for (const char* line : {"\r\n1.25E+300\r\n", "\r\n0.30000000000000004\r\n",
                           "\r\n12345678901234.56\r\n", "\r\n-.0001\r\n"})
    EXPECT_NE(file.find(line, item), std::string::npos) << line;

  const std::string kaltro = folder / "kaltro";
  std::filesystem::create_directory(kaltro);
  const std::string database = installKaltro(kaltro);
  importExport(exportPath, database);

  auto db = MVDB::CreateFirebirdDatabase("", database, test_support::databaseUser(),
                                         test_support::databasePassword(), "");
  db->Connect();
  auto rs = db->CreateRecordset(MVDB::FO_RO);
  rs->Open("SELECT GIACENZA, Q_IMPEGNATA, RICAR1, RICAR2, COSTO_LISTINO, COSTO_NETTO FROM MAGAZZINO "
           "WHERE CODICE = 'X9'", "", "");
  ASSERT_FALSE(rs->IsEOF());
  // The database layer hands doubles to the engine as texts of 16 significant digits, and
  // the engine's reading of such a text may be one unit in the last place away: that
  // much, no more. A value that needs 17 digits (0.30000000000000004) arrives as its
  // 16-digit rounding.
  const auto withinOneUnit = [](double stored, double expected) {
    return stored == expected || stored == std::nextafter(expected, 0.0) ||
           stored == std::nextafter(expected, expected * 2);
  };
  EXPECT_TRUE(withinOneUnit(rs->Field("GIACENZA").AsDouble(), 1.25e300));
  EXPECT_TRUE(withinOneUnit(rs->Field("Q_IMPEGNATA").AsDouble(), 0.3));
  EXPECT_TRUE(withinOneUnit(rs->Field("RICAR1").AsDouble(), 1e-250));
  EXPECT_TRUE(withinOneUnit(rs->Field("RICAR2").AsDouble(), -1.0 / 3.0));
  EXPECT_TRUE(withinOneUnit(rs->Field("COSTO_LISTINO").AsDouble(), 12345678901234.56));
  EXPECT_TRUE(withinOneUnit(rs->Field("COSTO_NETTO").AsDouble(), -0.0001));
  rs->Close();
  rs->Open("SELECT ID_RECORD, DESCRIZIONE FROM TAB_ASPETTO_BENI ORDER BY ID_RECORD", "", "");
  ASSERT_FALSE(rs->IsEOF());
  EXPECT_EQ(rs->Field("DESCRIZIONE").AsString(), "l\xE2\x80\x99imballo, \xC3\x83\xC2\xA9");
  rs->MoveNext();
  ASSERT_FALSE(rs->IsEOF());
  EXPECT_EQ(rs->Field("DESCRIZIONE").AsString(), "SCATOLE DI PI\xC3\x99\xE2\x80\xA6");
  rs->Close();
  db->Disconnect();
}

}  // namespace
}  // namespace e2e
