// The importers of the document sections on a real Kaltro database: the golden text of
// the writer tests imported through the run and read back column by column, the two
// counters and the sequences the run restarts with them, the numbering counters rebuilt
// from the imported headers, the discount split, and the ways a run ends early.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "documents_fixture.h"
#include "exportfile/structure_error.h"

namespace documents {
namespace {

using Rows = std::vector<std::string>;

const std::vector<std::string> kSequences = {"GEN_TESTATA_DOCUMENTI_ID", "GEN_RIGHE_DOCUMENTI_ID",
                                             "GEN_PROGRESSIVI_ID"};

// One Kaltro database for the whole suite (an installation takes seconds); every run
// starts by emptying the tables.
class DocumentImport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    database_ = new std::string(installKaltro((*folder_) / "kaltro", 141));
  }
  static void TearDownTestSuite() {
    delete database_;
    delete folder_;
  }

  const std::string& db() const { return *database_; }

  // Far from anything a run sets, so that every restart shows.
  void scrambleSequences() {
    for (const std::string& sequence : kSequences) execute(db(), "ALTER SEQUENCE " + sequence + " RESTART WITH 7777");
  }

  importer::RunState import(const std::string& documentBytes, const std::string& counterBytes) {
    const std::string path = (*folder_) / "export.txt";
    writeFile(path, exportFile(documentBytes, counterBytes));
    return importDocuments(path, db());
  }

  // The golden text, split where the run reads the journal sections in between.
  importer::RunState importGolden() {
    const std::string golden = readFile(testFile("documents_export.golden"));
    const std::size_t counters = golden.find("ProgrDocumenti\r\n");
    return import(golden.substr(0, counters), golden.substr(counters));
  }

  Rows table(const std::string& name, const std::vector<std::string>& columns, const std::string& orderBy) {
    return rows(db(), name, columns, orderBy);
  }

  static TempFolder* folder_;
  static std::string* database_;
};

TempFolder* DocumentImport::folder_ = nullptr;
std::string* DocumentImport::database_ = nullptr;

// A hand-made section: header, count, then the lines as given.
std::string section(const std::string& name, int count, const std::vector<std::string>& lines) {
  std::string bytes = name + "\r\n " + std::to_string(count) + " \r\n";
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The document sections empty but for the given ones (which must be in file order).
std::string documentsWith(const std::vector<std::pair<std::string, std::string>>& given) {
  std::string bytes;
  std::size_t next = 0;
  for (const std::string& name : documentSections()) {
    if (next < given.size() && given[next].first == name) bytes += given[next++].second;
    else bytes += section(name, 0, {});
  }
  return bytes;
}

// A customer order with only its id: 28 lines, all empty but the first.
std::vector<std::string> bareOrder(const std::string& id) {
  std::vector<std::string> lines(28);
  lines[0] = id;
  return lines;
}

// ---- The golden text, both ends together -----------------------------------------

TEST_F(DocumentImport, InvoiceHeadersFromTheGoldenText) {
  importGolden();
  // Accompanying invoice: SCONTO from ScontoAbituale (5, not SConto 10), an empty NColli
  // is 0, UM_PESO the empty text (not NULL), the three constant flags "F".
  EXPECT_EQ((Rows{"500|1|1|7|2025|2025-03-04|100|122.5|1|Banca|Banca2|5.5|1.25|2|22.5|20|4.1|T|2025-03-05|"
                  "Causale|AspBeni|12.5|0|2025-03-06|08:30|ACura|5|Porto|Note1|Note2|F|5|T|F||F"}),
            table("TESTATA_FATT_ACC",
                  {"ID_DOCUMENTO", "ID_CLI_FOR", "ID_DESTINAZIONE", "NUMERO", "ANNO", "DATA", "IMPORTO_VOCI",
                   "IMPORTO_TOTALE", "ID_COND_PAG", "BANCA1", "BANCA2", "SPESE_TRASPORTO", "SPESE_BANCA",
                   "SPESE_BOLLI", "IMPORTO_IVA", "PERC_RIT_ACCONTO", "IMPORTO_RIT_ACCONTO", "STAMPATO",
                   "ULTIMA_MODIFICA", "CAUSALE", "ASPETTO_BENI", "PESO", "N_COLLI", "DATA_PARTENZA", "ORA_PARTENZA",
                   "A_CURA", "ID_VETTORE1", "PORTO", "NOTE1", "NOTE2", "DESCRIZIONE_ESTESA", "SCONTO",
                   "PREZZI_UNITARI_IVA_COMPRESA", "SCARICARE_MAGAZZINO", "UM_PESO", "USA_RIT_ACCONTO"},
                  "ID_DOCUMENTO"));
  // Invoices: TipoDocumento as read, the payment condition that was not exported NULL,
  // "s" false, SCONTO from ScontoAbituale, empty amounts 0, an empty series the empty text.
  EXPECT_EQ((Rows{"10|NC|1|3|2025|2025-02-01|200|244|<NULL>|Banca|Banca2|0|0|0|44|0|0|F|<NULL>|T|01005|03200|A|5|F|4|T|F",
                  "11|FT|1|8|2025|<NULL>|0|0|<NULL>|||0|0|0|0|0|0|F|<NULL>|F||||0|F|<NULL>|F|F",
                  "12|FT|2|5|2024|<NULL>|0|0|<NULL>|||0|0|0|0|0|0|F|<NULL>|F|||A|0|F|<NULL>|F|F"}),
            table("TESTATA_FATTURE",
                  {"ID_DOCUMENTO", "FATTURA_NOTA_CREDITO", "ID_CLI_FOR", "NUMERO", "ANNO", "DATA", "IMPORTO_VOCI",
                   "IMPORTO_TOTALE", "ID_COND_PAG", "BANCA1", "BANCA2", "SPESE_TRASPORTO", "SPESE_BANCA",
                   "SPESE_BOLLI", "IMPORTO_IVA", "PERC_RIT_ACCONTO", "IMPORTO_RIT_ACCONTO", "STAMPATO",
                   "ULTIMA_MODIFICA", "DESCRIZIONE_ESTESA", "ABI", "CAB", "SERIE_NUMERAZIONE", "SCONTO",
                   "PREZZI_UNITARI_IVA_COMPRESA", "ID_AGENTE", "USA_RIT_ACCONTO", "SCARICARE_MAGAZZINO"},
                  "ID_DOCUMENTO"));
}

TEST_F(DocumentImport, DeliveryNotesFromTheGoldenText) {
  importGolden();
  // No amounts and no discount (0), no stock unloading ("F"); an empty NColli is NULL.
  EXPECT_EQ((Rows{"200|1|2|1|2009|2009-01-10|T|Causale|AspBeni|3.25|<NULL>|2009-01-12|09:00|ACura|10|2009-01-11|"
                  "Porto|Note1|Note2|F|T|Rag1|Rag2|Ind1|Ind2|40100|Citta|BO|A|T|kg|T|500|F|5|0|0|0|0|F",
                  "201|1|<NULL>|120|2009|<NULL>|F|||0|4|<NULL>|||<NULL>|<NULL>||||F|F||||||||A|F||F|<NULL>|F|<NULL>|0|0|0|0|F",
                  "202|2|<NULL>|3|2009|<NULL>|F|||0|<NULL>|<NULL>|||<NULL>|<NULL>||||F|F|||||||||F||F|<NULL>|F|<NULL>|0|0|0|0|F",
                  "203|2|<NULL>|15|2009|<NULL>|F|||0|<NULL>|<NULL>|||<NULL>|<NULL>||||F|F|||||||||F||F|<NULL>|F|<NULL>|0|0|0|0|F"}),
            table("TESTATA_DDT",
                  {"ID_DOCUMENTO", "ID_CLI_FOR", "ID_DESTINAZIONE", "NUMERO", "ANNO", "DATA", "STAMPATO", "CAUSALE",
                   "ASPETTO_BENI", "PESO", "N_COLLI", "DATA_PARTENZA", "ORA_PARTENZA", "A_CURA", "ID_FATTURA",
                   "ULTIMA_MODIFICA", "PORTO", "NOTE1", "NOTE2", "DESCRIZIONE_ESTESA", "DESTINAZIONE_IN_DDT",
                   "DDT_RAGIONE_SOCIALE1", "DDT_RAGIONE_SOCIALE2", "DDT_INDIRIZZO1", "DDT_INDIRIZZO2", "DDT_CAP",
                   "DDT_CITTA", "DDT_PROVINCIA", "SERIE_NUMERAZIONE", "FATTURARE_DDT", "UM_PESO",
                   "PREZZI_UNITARI_IVA_COMPRESA", "ID_FATT_ACC", "STAMPA_PREZZI", "ID_VETTORE1", "SCONTO",
                   "IMPORTO_VOCI", "IMPORTO_TOTALE", "IMPORTO_IVA", "SCARICARE_MAGAZZINO"},
                  "ID_DOCUMENTO"));
}

TEST_F(DocumentImport, OrdersQuotesAndGenericDocumentsFromTheGoldenText) {
  importGolden();
  const std::vector<std::string> common = {
      "ID_DOCUMENTO", "ID_CLI_FOR", "NUMERO", "ANNO", "DATA", "SCONTO", "IMPORTO_VOCI", "IMPORTO_TOTALE",
      "ID_COND_PAG", "BANCA1", "BANCA2", "IMPORTO_IVA", "STAMPATO", "ULTIMA_MODIFICA"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> columns = common;
    columns.insert(columns.end(), more.begin(), more.end());
    return columns;
  };
  const std::vector<std::string> sales = {"ID_FATTURA", "CONSEGNA_PREVISTA", "VALIDITA_OFFERTA", "NOTE1", "NOTE2",
                                          "NOTE3", "STAMPA_NOTE", "DESCRIZIONE_ESTESA", "ID_DDT",
                                          "PREZZI_UNITARI_IVA_COMPRESA"};
  auto salesAnd = [&](std::vector<std::string> more) {
    std::vector<std::string> columns = sales;
    columns.insert(columns.end(), more.begin(), more.end());
    return with(columns);
  };

  EXPECT_EQ((Rows{"20|1|4|2025|2025-04-01|2.5|50|61|1|Banca|Banca2|11|F|2025-04-02|10|Consegna|Validita|Note1|Note2|"
                  "Note3|T|F|200|T|T|2025-04-03|F|T"}),
            table("TESTATA_ORD_CLI", salesAnd({"EVASO", "DATA_EVASIONE", "IGNORA_DDT_FATTURE", "IMPEGNATO"}), ""));
  // A quote keeps its own SConto.
  EXPECT_EQ((Rows{"30|1|6|2025|2025-05-01|10|80|97.6|<NULL>|Banca|Banca2|17.6|T|<NULL>|<NULL>|Consegna|Validita|"
                  "Note1|Note2|Note3|F|T|<NULL>|F|20"}),
            table("TESTATA_PREVENTIVI", salesAnd({"ID_ORD_CLI"}), ""));
  EXPECT_EQ((Rows{"40|2|1|2025|2025-06-01|0|0|0|1|||0|F|<NULL>|<NULL>||||||F|F|<NULL>|F|T"}),
            table("TESTATA_DOC_GEN1", salesAnd({"SCARICATO"}), ""));
  EXPECT_EQ((Rows{"20|2|2|2025|2025-07-01|1|10|12.2|1|Banca|Banca2|2.2|T|2025-07-02|Note1|Note2|Note3|T|F|F|T"}),
            table("TESTATA_ORD_FORN",
                  with({"NOTE1", "NOTE2", "NOTE3", "STAMPA_NOTE", "DESCRIZIONE_ESTESA", "CARICATO",
                        "PREZZI_UNITARI_IVA_COMPRESA"}),
                  ""));
}

TEST_F(DocumentImport, RowsFromTheGoldenText) {
  importGolden();
  const std::vector<std::string> columns = {"ID_RIGA_DOCUMENTO", "ID_DOCUMENTO", "NUMERO_RIGA", "CODICE",
                                            "DESCRIZIONE", "QUANTITA", "UM", "ID_TAB_IVA", "PREZZO",
                                            "SCONTO1", "SCONTO2"};
  EXPECT_EQ((Rows{"40|500|1|ART1|Descrizione|2|pz|22|10.5|10|5"}), table("RIGHE_FATT_ACC", columns, "1"));
  EXPECT_EQ((Rows{"899|10|2|ART3|Piu cinque|1|pz|22|100|0|5", "900|10|1|ART2|Dieci|1|pz|22|100|10|0"}),
            table("RIGHE_FATTURE", columns, "1"));
  EXPECT_EQ((Rows{"11|200|2|ART5|Lettere|1|pz|4|0|0|0", "12|200|1|ART4|Tre parti|3|pz|4|0|10|5"}),
            table("RIGHE_DDT", columns, "1"));
  // No discount text: the numeric discount, or 0 when that is empty too.
  EXPECT_EQ((Rows{"5|20|1|ART7|Sconto numerico|1|pz|22|9.99|7.5|0", "6|20|2|ART8|Nessuno sconto|1||<NULL>|0|0|0"}),
            table("RIGHE_ORD_CLI", columns, "1"));
  EXPECT_EQ((Rows{"7|30|1|||0||<NULL>|0|0|0"}), table("RIGHE_PREVENTIVI", columns, "1"));
  EXPECT_EQ(Rows{}, table("RIGHE_DOC_GEN1", columns, "1"));
  EXPECT_EQ((Rows{"8|20|1|ART9|Fornitura|12|kg|22|1.5|20|0"}), table("RIGHE_ORD_FORN", columns, "1"));
}

// Document ids 500 (TestataFattAcc) .. 20 (TestataOrdForn), row ids 40, 900 and 12 in
// three row sections: the run restarts the two shared sequences with 500 and 900.
TEST_F(DocumentImport, CountersRestartTheSharedSequences) {
  scrambleSequences();
  const importer::RunState state = importGolden();
  EXPECT_EQ(500, state.documentCounter);
  EXPECT_EQ(900, state.rowCounter);
  EXPECT_EQ(500, sequenceValue(db(), "GEN_TESTATA_DOCUMENTI_ID"));
  EXPECT_EQ(900, sequenceValue(db(), "GEN_RIGHE_DOCUMENTI_ID"));
}

// "B_" and "F_" records are dropped, the others converted; then one counter per year and
// series of the imported delivery notes (type 3) and invoices (type 4), in the order of
// the queries. GEN_PROGRESSIVI_ID starts again from 0, so the ids run 1..8.
TEST_F(DocumentImport, NumberingCountersFromTheGoldenText) {
  scrambleSequences();
  const importer::RunState state = importGolden();
  EXPECT_EQ((Rows{"1|2009|1|37|<NULL>", "2|2025|201|12|<NULL>", "3|2025|400|40|<NULL>", "4|2009|3|15|",
                  "5|2009|3|120|A", "6|2024|4|5|A", "7|2025|4|8|", "8|2025|4|3|A"}),
            table("PROGRESSIVI", {"ID_PROGRESSIVO", "ANNO", "TIPO_DOCUMENTO", "PROGRESSIVO", "SERIE_NUMERAZIONE"},
                  "ID_PROGRESSIVO"));
  EXPECT_EQ(8, sequenceValue(db(), "GEN_PROGRESSIVI_ID"));
  // One tick per row stored: 12 headers, 9 rows, 3 legacy counters and 5 rebuilt ones;
  // the dropped "B_" and "F_" records move nothing.
  EXPECT_EQ(29, state.progressCounter);
}

// ---- Hand-made files ------------------------------------------------------------

// No documents and no counters: both document sequences and GEN_PROGRESSIVI_ID at 0,
// PROGRESSIVI empty.
TEST_F(DocumentImport, NoDocumentsRestartEverythingWithZero) {
  importGolden();
  scrambleSequences();
  const importer::RunState state = import(emptyDocumentSections(), section("ProgrDocumenti", 0, {}));
  EXPECT_EQ(0, state.documentCounter);
  EXPECT_EQ(0, state.rowCounter);
  for (const std::string& sequence : kSequences) EXPECT_EQ(0, sequenceValue(db(), sequence)) << sequence;
  EXPECT_EQ(Rows{}, table("PROGRESSIVI", {"ID_PROGRESSIVO"}, ""));
  EXPECT_EQ(Rows{}, table("TESTATA_FATT_ACC", {"ID_DOCUMENTO"}, ""));
}

// The discount split, one row per case: (numeric discount, discount text) -> SCONTO1,
// SCONTO2.
TEST_F(DocumentImport, DiscountTexts) {
  struct Case {
    const char* numeric;
    const char* text;
    const char* stored;
  };
  const Case cases[] = {
      {"3", "10+5", "10|5"},   {"", "10", "10|0"},         {"", "+5", "0|5"},
      {"", "10+5+2", "10|5"},  {"4", "abc", "0|0"},        {"7.5", "", "7.5|0"},
      {"", "", "0|0"},         {"", "2.5+1.25", "2.5|1.25"}, {"7", " ", "0|0"},
      {"", "20+", "20|0"},     {"", "5%+2", "5|2"},        {"-.5", "", "-0.5|0"},
  };
  std::vector<std::string> lines;
  Rows expected;
  int id = 1;
  for (const Case& c : cases) {
    for (const std::string& line : {std::to_string(id), std::string("1"), std::to_string(id), std::string("A"),
                                    std::string("d"), std::string("1"), std::string(c.numeric), std::string("pz"),
                                    std::string("22"), std::string("1"), std::string(c.text)})
      lines.push_back(line);
    expected.push_back(std::to_string(id) + "|" + c.stored);
    ++id;
  }
  import(documentsWith({{"TestataOrdCli", section("TestataOrdCli", 1, bareOrder("1"))},
                        {"RigheOrdCli", section("RigheOrdCli", id - 1, lines)}}),
         section("ProgrDocumenti", 0, {}));
  EXPECT_EQ(expected, table("RIGHE_ORD_CLI", {"ID_RIGA_DOCUMENTO", "SCONTO1", "SCONTO2"}, "ID_RIGA_DOCUMENTO"));
}

// Negative ids never lower the counters below 0; the largest id wins whatever the order.
TEST_F(DocumentImport, CountersIgnoreNegativeAndSmallerIds) {
  scrambleSequences();
  std::vector<std::string> rowLines;
  for (const char* id : {"-3", "2", "-9"}) {
    const std::vector<std::string> row = {id, "-1", "", "", "", "", "", "", "", "", ""};
    rowLines.insert(rowLines.end(), row.begin(), row.end());
  }
  std::vector<std::string> headers = bareOrder("-1");
  const std::vector<std::string> second = bareOrder("-4");
  headers.insert(headers.end(), second.begin(), second.end());
  const importer::RunState state = import(documentsWith({{"TestataOrdCli", section("TestataOrdCli", 2, headers)},
                                                        {"RigheOrdCli", section("RigheOrdCli", 3, rowLines)}}),
                                         section("ProgrDocumenti", 0, {}));
  EXPECT_EQ(0, state.documentCounter);
  EXPECT_EQ(2, state.rowCounter);
  EXPECT_EQ(0, sequenceValue(db(), "GEN_TESTATA_DOCUMENTI_ID"));
  EXPECT_EQ(2, sequenceValue(db(), "GEN_RIGHE_DOCUMENTI_ID"));
}

// A type code outside the conversion table ends the run as a structure error: the
// documents, committed before, stay; the counters are rolled back.
TEST_F(DocumentImport, UnknownCounterCodeEndsTheRun) {
  for (const char* code : {"XX", "oc", ""}) {
    const std::string golden = readFile(testFile("documents_export.golden"));
    const std::size_t counters = golden.find("ProgrDocumenti\r\n");
    try {
      import(golden.substr(0, counters), section("ProgrDocumenti", 2, {"2009", "OC", "37", "2010", code, "1"}));
      ADD_FAILURE() << "no error for " << code;
    } catch (const exportfile::StructureError& error) {
      EXPECT_STREQ("Errore interno ConvertiTipoDocumento", error.what()) << code;
    }
    EXPECT_EQ((Rows{"10", "11", "12"}), table("TESTATA_FATTURE", {"ID_DOCUMENTO"}, "ID_DOCUMENTO")) << code;
    EXPECT_EQ(Rows{}, table("PROGRESSIVI", {"ID_PROGRESSIVO"}, "")) << code;
  }
}

// A wrong header line in the middle of the documents rolls back every document section
// of the run's third transaction.
TEST_F(DocumentImport, WrongSectionHeaderRollsTheDocumentsBack) {
  importGolden();
  std::string golden = readFile(testFile("documents_export.golden"));
  const std::size_t counters = golden.find("ProgrDocumenti\r\n");
  std::string documents = golden.substr(0, counters);
  documents.replace(documents.find("RigheBolle\r\n"), 10, "RigheBolla");
  try {
    import(documents, golden.substr(counters));
    FAIL() << "no structure error";
  } catch (const exportfile::StructureError& error) {
    EXPECT_STREQ("Errore nella struttura del file da importare: RigheBolle", error.what());
  }
  EXPECT_EQ(Rows{}, table("TESTATA_FATT_ACC", {"ID_DOCUMENTO"}, ""));
  EXPECT_EQ(Rows{}, table("TESTATA_DDT", {"ID_DOCUMENTO"}, ""));
}

// A delivery note without a year gives a counter group whose year is NULL: there is no
// counter to make of it, and the run ends with the database layer's error while the
// documents stay committed.
TEST_F(DocumentImport, DeliveryNoteWithoutYearEndsTheRunAtTheCounters) {
  std::vector<std::string> note(35);
  note[0] = "1";
  note[3] = "4";  // Numero; Anno (line 5) stays empty
  try {
    import(documentsWith({{"TestataBolle", section("TestataBolle", 1, note)}}), section("ProgrDocumenti", 0, {}));
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ("Attempt to convert a null variant to another type", error.what());
  }
  EXPECT_EQ((Rows{"1|<NULL>"}), table("TESTATA_DDT", {"ID_DOCUMENTO", "ANNO"}, ""));
  EXPECT_EQ(Rows{}, table("PROGRESSIVI", {"ID_PROGRESSIVO"}, ""));
}

}  // namespace
}  // namespace documents
