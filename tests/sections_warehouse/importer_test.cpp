// The importers of the warehouse and print-layout sections on real Kaltro databases:
// the golden text of the writer test read back column by column, the location and
// department rule, the numbered barcodes, the sequence restarts, the document-type
// codes, and an unknown code ending the run.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "exportfile/structure_error.h"
#include "warehouse_fixture.h"

namespace warehouse {
namespace {

using Rows = std::vector<std::string>;

class WarehouseImport : public ::testing::Test {
 protected:
  TempFolder folder;
  std::string database = installKaltro(folder / "kaltro");

  void setSequence(const std::string& sequence, int value) {
    execute(database, "ALTER SEQUENCE " + sequence + " RESTART WITH " + std::to_string(value));
  }
};

std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Both ends together: the file the writer test checks, imported with the department
// flag off.
TEST_F(WarehouseImport, GoldenTextReadBackColumnByColumn) {
  setSequence("GEN_STAMPA_PERSONALIZZATA_ID", 77);
  setSequence("GEN_STAMPA_PERSONALIZZATA2_ID", 10);
  importSections(database, readFile(testFile("warehouse_export.golden")), warehouseSections(), false);

  EXPECT_EQ((Rows{
                "FERR|A001|Vite 4x20|22|PZ|150.5|0|30|25|20|15|10|100|50|7|0|zincata|3|1.25|0.5|-0.5",
                "FERR|A002|DadoM4|<NULL>|PZ|0|0|0|0|0|0|0|0|0|21|0||<NULL>|0|0|0",
                "LEGN|A003|Tavola abete|<NULL>||0|0|0|0|0|0|0|0|0|Scaffale B|0||<NULL>|0|0|0",
                "LEGN|B001|Listello|<NULL>||0|0|0|0|0|0|0|0|0||0||<NULL>|0|0|0",
                "|C001|Colla|<NULL>||0|0|0|0|0|0|0|0|0|7 |0||<NULL>|0|0|0",
            }),
            rows(database, "MAGAZZINO",
                 {"FAMIGLIA", "CODICE", "DESCRIZIONE", "ID_TAB_IVA", "UM", "GIACENZA", "Q_IMPEGNATA", "RICAR1",
                  "RICAR2", "RICAR3", "RICAR4", "SCORTA_MINIMA", "Q_RIORDINO", "Q_CONFEZIONE", "COLLOCAZIONE",
                  "REPARTO", "NOTE_2_DESCR", "ID_PRODUTTORE", "COSTO_LISTINO", "COSTO_NETTO", "PROVVIGIONE"},
                 "CODICE"));
  // 1211 characters in the archive (the CR LF comes back as "\n"): 998 are kept, cut by
  // characters, not bytes. Empty and Null memos both store the empty text.
  EXPECT_EQ((Rows{"Prima riga\n" + repeat("\xC3\xA8", 987), "", "", "", ""}),
            rows(database, "MAGAZZINO", {"NOTE"}, "CODICE"));

  EXPECT_EQ((Rows{"1|A001|8001234567890", "2|B001|8000000000017", "3|C001|123"}),
            rows(database, "MAG_BARCODE", {"ID_BARCODE", "CODICE", "BARCODE"}, "ID_BARCODE"));
  EXPECT_EQ(3, sequenceValue(database, "GEN_MAG_BARCODE_ID"));

  EXPECT_EQ((Rows{"1|A001|10|2025-01-10|<NULL>|3|15/A|2025-01-09|11|0.45",
                  "7|B001|0|<NULL>|<NULL>|<NULL>||<NULL>|<NULL>|0"}),
            rows(database, "GIORNALE_MAGAZZINO",
                 {"ID_GIORNALE_MAGAZZINO", "CODICE", "QUANTITA", "DATA_MOVIMENTO", "DATA_REGISTRAZIONE", "ID_CAUSALE",
                  "N_DOCUMENTO", "DATA_DOCUMENTO", "ID_CLI_FOR", "COSTO_NETTO"},
                 "ID_GIORNALE_MAGAZZINO"));
  EXPECT_EQ(7, sequenceValue(database, "GEN_GIORNALE_MAGAZZINO_ID"));

  // Preferenziale travels as the legacy "S"/"N" and lands as "T"/"F".
  EXPECT_EQ((Rows{"1|11|A001|10|0|0|F-778|T|2024-11-30|0.48", "2|11|B001|0|0|0|<NULL>|F|<NULL>|0",
                  "5|13|A002|2.5|0|0|   |F|<NULL>|3"}),
            rows(database, "LINK_MAGAZZINO_FORNITORI",
                 {"ID_MAGAZZINO_FORNITORI", "ID_CLI_FOR", "CODICE", "SC1", "SC2", "SC3", "COD_P_FORN",
                  "PREFERENZIALE", "ULTIMO_CARICO", "COSTO_NETTO"},
                 "ID_MAGAZZINO_FORNITORI"));
  EXPECT_EQ(5, sequenceValue(database, "GEN_LINK_MAGAZZINO_FORNITORI_ID"));

  EXPECT_EQ((Rows{"1|1|A001|B001|2", "4|2|A001|NONESISTE|0"}),
            rows(database, "DISTINTE_MAGAZZINO", {"ID_DISTINTE", "SEQUENZA", "COD_PADRE", "COD_FIGLIO", "QUANTITA"},
                 "ID_DISTINTE"));
  EXPECT_EQ(4, sequenceValue(database, "GEN_DISTINTE_MAGAZZINO_ID"));

  // IDs from the sequence restarted with 0 before the first record.
  EXPECT_EQ((Rows{
                "1|3|R|<NULL>|Ordine mancante|<NULL>|2.5|<NULL>|4|T|F|||<NULL>|7|T",
                "2|3|R|301|Prezzo|120.25|33|140|33|F|T|F|I|12|<NULL>|T",
                "3|4|R|300|Quantit\xC3\xA0|-0.5|1e-05|1e+16|0|T|F|F|F|8|8|T",
                "4|5|T|150|Cliente|10|20|0|0|T|T|I|I|40|40|F",
                "5|201|T|5|Registro vendite 2|3|4|5|6|T|F|I|I|30|30|F",
                "6|1|T|10|Numero ordine|<NULL>|<NULL>|<NULL>|<NULL>|F|F|||<NULL>|<NULL>|F",
                "7|400|T|1|Giornale|7|8|9|10|T|F|I|I|30|30|F",
            }),
            rows(database, "STAMPA_PERSONALIZZATA",
                 {"ID", "TIPO_DOCUMENTO", "TESTATA_RIGHE", "NUMERO_ORDINE", "DESCRIZIONE", "X", "Y", "X2", "Y2",
                  "IN_USO", "IN_USO2", "INIZIO_FINE", "INIZIO_FINE2", "LUNG", "LUNG2", "NUMERICO"},
                 "ID"));
  EXPECT_EQ(7, sequenceValue(database, "GEN_STAMPA_PERSONALIZZATA_ID"));

  // Restarted with 0 as well, whatever the sequence held: a second run numbers its rows
  // as the first did.
  EXPECT_EQ((Rows{"1|3|80|81|240|241", "2|4|95.5|<NULL>|250|251.25", "3|100|20|21|200|201",
                  "4|1|<NULL>|<NULL>|<NULL>|<NULL>"}),
            rows(database, "STAMPA_PERSONALIZZATA2",
                 {"ID", "TIPO_DOCUMENTO", "INIZIO_RIGHE", "INIZIO_RIGHE2", "FINE_RIGHE", "FINE_RIGHE2"}, "ID"));
  EXPECT_EQ(4, sequenceValue(database, "GEN_STAMPA_PERSONALIZZATA2_ID"));
}

// One item per location, code "L" + its position; everything but the location empty.
std::string itemsWithLocations(const std::vector<std::string>& locations) {
  std::string bytes = "Magazzino\r\n " + std::to_string(locations.size()) + " \r\n";
  for (std::size_t i = 0; i < locations.size(); ++i) {
    std::vector<std::string> record = {"", "L" + std::to_string(i), "", "", ""};
    for (int n = 0; n < 9; ++n) record.push_back("");
    record.push_back(locations[i]);
    record.push_back(endOfMemoMarker());
    for (int n = 0; n < 5; ++n) record.push_back("");
    bytes += lines(record);
  }
  return bytes;
}

TEST_F(WarehouseImport, LocationAndDepartmentRule) {
  struct Case {
    std::string location;
    bool flag;
    std::string expected;  // COLLOCAZIONE|REPARTO
  };
  const std::vector<Case> cases = {
      {"7", true, "|7"},       {"1", true, "|1"},        {"20", true, "|20"},     {" 7", true, "|7"},
      {"+7", true, "|7"},      {"007", true, "|7"},      {"21", true, "21|0"},    {"0", true, "0|0"},
      {"-3", true, "-3|0"},    {"7A", true, "7A|0"},     {"7 ", true, "7 |0"},    {"", true, "|0"},
      {"-", true, "-|0"},      {"Scaffale 7", true, "Scaffale 7|0"},
      {"99999999999999999999", true, "99999999999999999999|0"},
      {"7", false, "7|0"},     {"20", false, "20|0"},    {"Scaffale", false, "Scaffale|0"},
  };
  for (bool flag : {true, false}) {
    std::vector<std::string> locations;
    std::vector<const Case*> selected;
    for (const Case& c : cases) {
      if (c.flag != flag) continue;
      locations.push_back(c.location);
      selected.push_back(&c);
    }
    execute(database, "DELETE FROM MAGAZZINO");
    importSections(database, itemsWithLocations(locations), {"Magazzino"}, flag);
    const Rows stored = rows(database, "MAGAZZINO", {"CODICE", "COLLOCAZIONE", "REPARTO"}, "CODICE");
    ASSERT_EQ(selected.size(), stored.size());
    for (std::size_t i = 0; i < selected.size(); ++i) {
      const std::string code = "L" + std::to_string(i);
      const std::string* row = nullptr;
      for (const std::string& r : stored)
        if (r.compare(0, code.size() + 1, code + "|") == 0) row = &r;
      ASSERT_NE(nullptr, row) << code;
      EXPECT_EQ(code + "|" + selected[i]->expected, *row)
          << "location \"" << selected[i]->location << "\", flag " << (flag ? "on" : "off");
    }
  }
}

// Empty sections still restart their sequences, with 0.
TEST_F(WarehouseImport, EmptySectionsRestartSequencesWithZero) {
  const char* const sequences[] = {"GEN_MAG_BARCODE_ID", "GEN_GIORNALE_MAGAZZINO_ID",
                                   "GEN_LINK_MAGAZZINO_FORNITORI_ID", "GEN_DISTINTE_MAGAZZINO_ID",
                                   "GEN_STAMPA_PERSONALIZZATA_ID", "GEN_STAMPA_PERSONALIZZATA2_ID"};
  for (const char* sequence : sequences) setSequence(sequence, 50);
  std::string bytes;
  for (const std::string& section : warehouseSections()) bytes += section + "\r\n 0 \r\n";
  importSections(database, bytes, warehouseSections());
  for (const char* sequence : sequences) EXPECT_EQ(0, sequenceValue(database, sequence)) << sequence;
  EXPECT_TRUE(rows(database, "MAGAZZINO", {"CODICE"}).empty());
}

// Barcode ids are the records' running numbers whatever the sequence held; the
// sequence then stands on the last of them.
TEST_F(WarehouseImport, BarcodeIdsRunFromOne) {
  setSequence("GEN_MAG_BARCODE_ID", 500);
  importSections(database, lines({"BarcodeMagazzino", " 4 ", "X1", "111", "X2", "222", "X1", "333", "X9", ""}),
                 {"BarcodeMagazzino"});
  EXPECT_EQ((Rows{"1|X1|111", "2|X2|222", "3|X1|333", "4|X9|"}),
            rows(database, "MAG_BARCODE", {"ID_BARCODE", "CODICE", "BARCODE"}, "ID_BARCODE"));
  EXPECT_EQ(4, sequenceValue(database, "GEN_MAG_BARCODE_ID"));
}

std::string layoutRecord(const std::string& code, const std::string& x) {
  return lines({code, "T", "1", "campo", x, "2", "", "", "S", "N", "I", "F", "10", "", "N"});
}

// Supplier codes: an empty line leaves COD_P_FORN unset, blanks are stored as they are.
// Preferenziale: only exactly "S" is true.
TEST_F(WarehouseImport, SupplierLinkFlagsAndCodes) {
  struct Case {
    const char* code;
    const char* preferred;
    const char* expected;  // COD_P_FORN|PREFERENZIALE
  };
  const Case cases[] = {{"", "S", "<NULL>|T"}, {" ", "N", " |F"}, {"F-1 ", "", "F-1 |F"}, {"x", "s", "x|F"},
                        {"y", "S ", "y|F"}};
  std::string bytes = "LinkMagazzinoFornitori\r\n 5 \r\n";
  int id = 0;
  for (const Case& c : cases)
    bytes += lines({std::to_string(++id), "11", "A", "", "", "", c.code, c.preferred, "", ""});
  importSections(database, bytes, {"LinkMagazzinoFornitori"});
  const Rows stored = rows(database, "LINK_MAGAZZINO_FORNITORI",
                           {"COD_P_FORN", "PREFERENZIALE"}, "ID_MAGAZZINO_FORNITORI");
  ASSERT_EQ(5u, stored.size());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(cases[i].expected, stored[i]) << "record " << i + 1;
  EXPECT_EQ(5, sequenceValue(database, "GEN_LINK_MAGAZZINO_FORNITORI_ID"));
}

// Codes the archive's own layouts may hold besides the document kinds: VAT registers and
// the journal print. Flag lines other than exactly "S" are false.
TEST_F(WarehouseImport, LayoutCodesBecomeKaltroNumbers) {
  const std::string bytes = "StampaPersonalizzata\r\n 3 \r\n" + layoutRecord("B_", "") +
                            layoutRecord("IVA_VEND2", "1.5") + layoutRecord("STA_GIORN", "-.5") +
                            lines({"StampaPersonalizzata2", " 2 ", "IVA_ACQ", "1", "", "3", "4", "D1", "", "", "", ""});
  importSections(database, bytes, {"StampaPersonalizzata", "StampaPersonalizzata2"});
  EXPECT_EQ((Rows{"1|3|<NULL>|2|<NULL>|T|F|10|<NULL>", "2|201|1.5|2|<NULL>|T|F|10|<NULL>",
                  "3|400|-0.5|2|<NULL>|T|F|10|<NULL>"}),
            rows(database, "STAMPA_PERSONALIZZATA",
                 {"ID", "TIPO_DOCUMENTO", "X", "Y", "X2", "IN_USO", "IN_USO2", "LUNG", "LUNG2"}, "ID"));
  EXPECT_EQ((Rows{"100|1|<NULL>|3|4", "7|<NULL>|<NULL>|<NULL>|<NULL>"}),
            rows(database, "STAMPA_PERSONALIZZATA2",
                 {"TIPO_DOCUMENTO", "INIZIO_RIGHE", "INIZIO_RIGHE2", "FINE_RIGHE", "FINE_RIGHE2"}, "ID"));
}

// A wrong header in any of the seven sections is a structure error naming the section.
TEST_F(WarehouseImport, WrongHeaderNamesTheSection) {
  for (const std::string& section : warehouseSections()) {
    try {
      importSections(database, lines({section + " ", " 0 "}), {section});
      ADD_FAILURE() << section;
    } catch (const exportfile::StructureError& e) {
      EXPECT_EQ("Errore nella struttura del file da importare: " + section, std::string(e.what()));
    }
  }
}

// The sections before the warehouse, all empty but one appearance-of-goods row: what the
// run commits before the warehouse transaction.
std::string masterDataSections() {
  const char* const names[] = {"BancheAppoggio", "TabellaCausaliTrasporto", "CondPag", "TabellaIVA",
                               "TabellaProduttori", "TabellaVettori", "TabellaCDC", "EserciziContabili",
                               "EserciziIva", "PianoConti", "ModelliTestata", "ModelliRighe", "UtilizziIVA",
                               "CliFor", "Agenti", "LinkAgentiCliFor"};
  std::string bytes = lines({"TabellaAspettoBeni", " 1 ", "4", "Cartoni"});
  for (const char* name : names) bytes += std::string(name) + "\r\n 0 \r\n";
  return bytes;
}

int runImport(const std::string& kaltroFolder, const std::string& exportPath, const std::string& errorPath) {
  const std::string command = "'" + binaryDir() + "/bin/migra_dunvex' import '" + kaltroFolder + "' '" + exportPath +
                              "' >/dev/null 2>'" + errorPath + "'";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An unknown document-type code ends the run like a malformed file: the message, exit
// code 3, the warehouse transaction rolled back, the master data committed before it kept.
TEST_F(WarehouseImport, UnknownDocumentTypeEndsTheRun) {
  for (const char* code : {"XX", "oc"}) {
    const std::string exportPath = folder / (std::string("export-") + code + ".txt");
    std::string bytes = " 3 \r\nF\r\n" + masterDataSections() + itemsWithLocations({"7"});
    for (const char* empty : {"BarcodeMagazzino", "GiornaleMagazzino", "LinkMagazzinoFornitori", "DistinteMagazzino"})
      bytes += std::string(empty) + "\r\n 0 \r\n";
    bytes += "StampaPersonalizzata\r\n 2 \r\n" + layoutRecord("F_", "1") + layoutRecord(code, "1");
    bytes += "StampaPersonalizzata2\r\n 0 \r\n";
    writeFile(exportPath, bytes);

    const std::string errorPath = folder / "stderr.txt";
    EXPECT_EQ(3, runImport(folder / "kaltro", exportPath, errorPath)) << code;
    EXPECT_NE(std::string::npos, readFile(errorPath).find("Errore interno ConvertiTipoDocumento")) << code;
    EXPECT_EQ((Rows{"4|Cartoni"}), rows(database, "TAB_ASPETTO_BENI", {"ID_RECORD", "DESCRIZIONE"})) << code;
    EXPECT_TRUE(rows(database, "MAGAZZINO", {"CODICE"}).empty()) << code;
    EXPECT_TRUE(rows(database, "STAMPA_PERSONALIZZATA", {"ID"}).empty()) << code;
  }
}

}  // namespace
}  // namespace warehouse
