// The importers of the master-data sections on a real Kaltro database: the golden text
// of the writer tests imported and read back column by column, the version gates on
// both sides of their numbers, empty sections, and hand-made lines the extractor
// would not write.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "exportfile/structure_error.h"
#include "masterdata_fixture.h"

namespace masterdata {
namespace {

using Rows = std::vector<std::string>;

// The sequences the master-data importers restart.
const std::vector<std::string> kSequences = {
    "GEN_TAB_ASPETTO_BENI_ID", "GEN_TAB_BANCHE_ID", "GEN_TAB_CAUS_TRASPORTO_ID", "GEN_TAB_COND_PAG_ID",
    "GEN_TAB_PRODUTTORI_ID",   "GEN_TAB_VETTORI_ID", "GEN_MODELLI_ID",            "GEN_UTILIZZI_IVA_ID",
    "GEN_CLI_FOR_ID"};

// One Kaltro database for the whole suite (an installation takes seconds); every run
// starts by emptying the tables, and each test sets the archive version it needs.
class MasterDataImport : public ::testing::Test {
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

  void setVersion(int version) { execute(db(), "UPDATE MVER00 SET VERSIONE_ARCHIVI = " + std::to_string(version)); }

  // Sequences far from anything a run sets, so that every restart shows.
  void scrambleSequences() {
    for (const std::string& sequence : kSequences) execute(db(), "ALTER SEQUENCE " + sequence + " RESTART WITH 555");
  }

  void import(const std::string& sectionBytes) {
    const std::string path = (*folder_) / "export.txt";
    writeFile(path, exportFile(sectionBytes));
    importMasterData(path, db());
  }

  void importGolden() { import(readFile(testFile("masterdata_export.golden"))); }

  Rows table(const std::string& name, const std::vector<std::string>& columns, const std::string& orderBy) {
    return rows(db(), name, columns, orderBy);
  }

  static TempFolder* folder_;
  static std::string* database_;
};

TempFolder* MasterDataImport::folder_ = nullptr;
std::string* MasterDataImport::database_ = nullptr;

// Hand-made sections: the named ones with their count and lines as given, every other
// master-data section empty, in file order.
struct Fragment {
  int count;
  std::vector<std::string> lines;
};

std::string sectionsWith(const std::map<std::string, Fragment>& given) {
  std::string bytes;
  for (const std::string& section : masterDataSections()) {
    auto it = given.find(section);
    const int count = it == given.end() ? 0 : it->second.count;
    bytes += section + "\r\n " + std::to_string(count) + " \r\n";
    if (it != given.end())
      for (const std::string& line : it->second.lines) bytes += line + "\r\n";
  }
  return bytes;
}

// ---- The golden text, both ends together -----------------------------------------

TEST_F(MasterDataImport, ReferenceTablesFromTheGoldenText) {
  setVersion(141);
  scrambleSequences();
  importGolden();

  EXPECT_EQ((Rows{"-1|Sfuso", "3|Scatole"}), table("TAB_ASPETTO_BENI", {"ID_RECORD", "DESCRIZIONE"}, "ID_RECORD"));
  EXPECT_EQ(Rows{}, table("TAB_BANCHE", {"ID_BANCA"}, ""));
  // Only "S" is true: "s" and the Null line are false.
  EXPECT_EQ((Rows{"1|Vendita|T", "2|Reso|F", "4|Conto visione|F"}),
            table("TAB_CAUS_TRASPORTO", {"ID_RECORD", "DESCRIZIONE", "FATTURARE_DDT"}, "ID_RECORD"));
  // Empty Giorni and Percentuale lines store 0; end-of-month texts as read, "" included.
  EXPECT_EQ((Rows{"-3|Contanti|0|N|100|0||0|0||0|0||0|N|F",
                  "1|Rimessa diretta 30 gg|30|S|100|0|N|0|0|N|0|0|N|0|N|F",
                  "2|RiBa 30/60/90|30|S|33.33|0|S|33.33|90|S|33.34|120|N|0.5|S|F"}),
            table("TAB_COND_PAG",
                  {"ID_COND_PAG", "DESCRIZIONE", "GIORNI_1", "FINE_MESE_1", "PERCENTUALE_1", "GIORNI_2", "FINE_MESE_2",
                   "PERCENTUALE_2", "GIORNI_3", "FINE_MESE_3", "PERCENTUALE_3", "GIORNI_4", "FINE_MESE_4",
                   "PERCENTUALE_4", "RICEVUTA_BANCARIA", "SDD"},
                  "ID_COND_PAG"));
  // An empty Aliquota is 0, not NULL; "s" flags are false.
  EXPECT_EQ((Rows{"4|IVA 4%|4|100|F|F|F|F|F|F", "22|IVA 22%|22|100|F|T|F|F|F|T",
                  "99|Esente art. 10|0|0|F|F|T|T|T|F"}),
            table("TAB_IVA",
                  {"ID_TAB_IVA", "DESCRIZIONE", "ALIQUOTA", "PERC_DETR", "ESCLUSO_FUORI_CAMPO", "REVERSE_CHARGE",
                   "ESENTE", "NON_IMPONIBILE", "NON_ESPOSTA", "IGNORA_IN_ELENCO_CLI_FOR"},
                  "ID_TAB_IVA"));
  EXPECT_EQ((Rows{"-7|Produttore sconosciuto", "-2|Vari"}),
            table("TAB_PRODUTTORI", {"ID_RECORD", "DESCRIZIONE"}, "ID_RECORD"));
  EXPECT_EQ((Rows{"5|Trasporti Rossi|srl||Via Emilia 1|01234567890|Albo 123"}),
            table("TAB_VETTORI",
                  {"ID_VETTORE", "DESCRIZIONE1", "DESCRIZIONE2", "DESCRIZIONE3", "DESCRIZIONE4", "PARTITA_IVA",
                   "ISCRIZIONE_ALBO"},
                  ""));
  // Text keys as read: "01" and "1" are two rows.
  EXPECT_EQ((Rows{"01|Sede", "1|Filiale"}), table("TAB_CDC", {"CDC", "DESCRIZIONE"}, "CDC"));

  // Largest key read, never below 0 (all-negative producers, empty banks).
  EXPECT_EQ(3, sequenceValue(db(), "GEN_TAB_ASPETTO_BENI_ID"));
  EXPECT_EQ(0, sequenceValue(db(), "GEN_TAB_BANCHE_ID"));
  EXPECT_EQ(4, sequenceValue(db(), "GEN_TAB_CAUS_TRASPORTO_ID"));
  EXPECT_EQ(2, sequenceValue(db(), "GEN_TAB_COND_PAG_ID"));
  EXPECT_EQ(0, sequenceValue(db(), "GEN_TAB_PRODUTTORI_ID"));
  EXPECT_EQ(5, sequenceValue(db(), "GEN_TAB_VETTORI_ID"));
}

TEST_F(MasterDataImport, AccountingStructureFromTheGoldenText) {
  setVersion(141);
  scrambleSequences();
  importGolden();

  EXPECT_EQ((Rows{"2024|2024-01-01|2024-12-31|2024-12-31|T|T", "2025|2025-01-01|2025-12-31|<NULL>|F|F"}),
            table("ESERCIZI_CONTABILI",
                  {"ANNO", "DATA_INI", "DATA_FIN", "ULTIMA_STAMPA_GIORNALE", "CHIUSO_CONTO_ECONOMICO",
                   "CHIUSO_STATO_PATRIMONIALE"},
                  "ANNO"));
  EXPECT_EQ((Rows{"2025|2025-01-01|2025-12-31|2025-06-30|2025-06-30|<NULL>|1250.75|0|-0.5|2025-06-30"}),
            table("ESERCIZI_IVA",
                  {"ANNO", "DATA_INI", "DATA_FIN", "ULTIMA_STAMPA_ACQUISTI", "ULTIMA_STAMPA_VENDITE",
                   "ULTIMA_STAMPA_CORRISPETTIVI", "CREDITO_PREC", "DEBITO_PREC", "ARROT_PREC",
                   "ULTIMA_STAMPA_LIQUIDAZIONE_IVA"},
                  ""));
  // Empty Conto lines store 0. IgnoraInSituazioneContabile travels as the legacy "S"/"N"
  // and lands as "T"/"F".
  EXPECT_EQ((Rows{"01.01|1|1|0||P|F|A", "05.01.001|5|1|1|C|P|T|A", "60|0|0|0||E|F|"}),
            table("PIANO_CONTI",
                  {"ID_CONTO", "CONTO", "SCONTO", "SSCONTO", "CLIENTE_FORNITORE", "TIPO",
                   "IGNORA_IN_SITUAZIONE_CONTABILE", "TIPO2"},
                  "ID_CONTO"));
  // One description row per account and fiscal year, each account's rows together,
  // ids from the sequence the run restarted at 0.
  EXPECT_EQ((Rows{"1|01.01|2024|Cassa", "2|01.01|2025|Cassa", "3|05.01.001|2024|Crediti verso clienti",
                  "4|05.01.001|2025|Crediti verso clienti", "5|60|2024|Ricavi", "6|60|2025|Ricavi"}),
            table("PIANO_CONTI_DESCRIZIONE", {"ID", "ID_CONTO", "ANNO", "DESCRIZIONE"}, "ID"));

  EXPECT_EQ((Rows{"3|Fattura vendita|V|22|T|F|V", "40|Nota di credito|V|<NULL>|F|T|"}),
            table("MODELLI_TESTATA",
                  {"ID_MODELLO", "DESCRIZIONE", "TIPO_IVA", "ID_TAB_IVA", "SCADENZE", "NOTA_ACCREDITO",
                   "TIPO_IVA_RIFERIMENTO"},
                  "ID_MODELLO"));
  EXPECT_EQ((Rows{"1|3|05.01.001|1|C|D", "2|3|60|2||A"}),
            table("MODELLI_RIGHE", {"ID_RIGA", "ID_MODELLO", "ID_CONTO", "NUMERO_RIGA", "TIPO", "DARE_AVERE"},
                  "ID_RIGA"));
  // Model 40 is above every row id: headers and rows share the sequence.
  EXPECT_EQ(40, sequenceValue(db(), "GEN_MODELLI_ID"));

  EXPECT_EQ((Rows{"8|2025|2025-03-16|1500.5|Compensazione F24", "9|<NULL>|<NULL>|0|"}),
            table("UTILIZZI_IVA", {"ID_RIGA", "ANNO", "DATA", "IMPORTO", "DESCRIZIONE"}, "ID_RIGA"));
  EXPECT_EQ(9, sequenceValue(db(), "GEN_UTILIZZI_IVA_ID"));
}

TEST_F(MasterDataImport, CustomersAndAgentsFromTheGoldenText) {
  setVersion(141);
  scrambleSequences();
  importGolden();

  const std::vector<std::string> all = {
      "ID_CLI_FOR", "CLI_O_FOR", "NOME_ABITUALE", "RAGIONE_SOCIALE1", "RAGIONE_SOCIALE2", "INDIRIZZO1",
      "INDIRIZZO2", "CAP", "CITTA", "PROVINCIA", "PARTITA_IVA", "CODICE_FISCALE", "TELEFONO1", "TELEFONO2",
      "FAX", "FASCIA_PREZZO", "TIPO", "ID_COND_PAG", "BANCA1", "ANNULLATO", "EMAIL", "BANCA2", "ABI", "CAB",
      "ID_CONTO_CLIENTE", "ID_CONTO_FORNITORE", "ID_TAB_IVA", "SL_RAGIONE_SOCIALE1", "SL_RAGIONE_SOCIALE2",
      "SL_INDIRIZZO1", "SL_INDIRIZZO2", "SL_CAP", "SL_CITTA", "SL_PROVINCIA", "NOTE_IN_FATTURA", "RITENUTA",
      "D_NASCITA", "L_NASCITA", "P_NASCITA", "RES_INDIRIZZO", "RES_CITTA", "RES_PROVINCIA", "SCONTO_ABITUALE",
      "NOTE_IN_PREVENTIVO", "SPESE_BANCA", "IGNORA_IN_ELENCO_CLI_FOR", "SPESE_TRASPORTO", "ID_VETTORE",
      "ID_AGENTE", "PERSONA_FISICA"};
  const Rows customers = table("CLI_FOR", all, "ID_CLI_FOR");
  ASSERT_EQ(5u, customers.size());
  // Trailing blanks of the account id dropped; the CR LF of NoteInFattura gone, its
  // tab kept; Vettore1/Vettore2 nowhere; agent 30 linked.
  EXPECT_EQ(
      "10|C|Bianchi|Bianchi Mario|Ferramenta|Via Roma 1|Scala B|40100|Bologna|BO|01234567890|BNCMRA70A01A944X|"
      "051 111111||051 222222|1|A|2|Banca di Bologna|N|mario@example.it||01234|05678|05.01.001|<NULL>|22|"
      "Magazzino||Via Larga 5||40138|Bologna|BO|Pagamento anticipato\tgrazie|T|1970-01-01|Città di Castello|PG|"
      "Via Verdi 2|Bologna|BO|5.5||2.5|F|10|5|30|T",
      customers[0]);
  // Payment condition 7 was not exported: NULL. A blank account id: NULL. Empty
  // idTabIva, idVettore1 and ScontoAbituale: NULL, NULL, 0. No agent.
  EXPECT_EQ(
      "11|F||Fornitore Verdi||||||||||||||<NULL>||S|||||<NULL>|40.01|<NULL>|||||||||F|<NULL>||||||0||0|T|0|"
      "<NULL>|<NULL>|T",
      customers[1]);
  // The trailing blanks are gone from the column itself, not only from this read-back.
  EXPECT_EQ((Rows{"9"}), table("CLI_FOR WHERE ID_CLI_FOR = 10",
                               {"CAST(CHAR_LENGTH(ID_CONTO_CLIENTE) AS INTEGER) AS L"}, ""));
  const std::vector<std::string> some = {"ID_CLI_FOR", "ID_COND_PAG", "ID_AGENTE", "NOTE"};
  // 12's agent has no CliFor row: no link. 13 has the negative payment condition -3.
  EXPECT_EQ((Rows{"12|<NULL>|<NULL>|", "13|-3|30|", "30|<NULL>|<NULL>|"}),
            table("CLI_FOR WHERE ID_CLI_FOR > 11", some, "ID_CLI_FOR"));

  // The memo: CR LF back as "\n", cut to its first 998 characters; a memo that starts
  // with an empty line loses it.
  const Rows notes = table("CLI_FOR", {"NOTE"}, "ID_CLI_FOR");
  std::string longNote = "Cliente storico.\n";
  while (longNote.size() < 998) longNote += "ab";
  longNote.resize(998);
  EXPECT_EQ(longNote, notes[0]);
  EXPECT_EQ("prima riga\n\nterza riga", notes[1]);
  EXPECT_EQ(30, sequenceValue(db(), "GEN_CLI_FOR_ID"));

  // Only agent 30: agent 40 has no CliFor row.
  EXPECT_EQ((Rows{"30|F|2.5|1000|1|5000|2|10000|3|0|0|0|0|0|0|0|0|0|-0.5"}),
            table("AGENTI",
                  {"ID_CLI_FOR", "TIPO_PROVVIGIONE", "PROVV_FISSA", "FASCIA_1FIN", "FASCIA_1PROVV", "FASCIA_2FIN",
                   "FASCIA_2PROVV", "FASCIA_3FIN", "FASCIA_3PROVV", "FASCIA_4FIN", "FASCIA_4PROVV", "FASCIA_5FIN",
                   "FASCIA_5PROVV", "FASCIA_6FIN", "FASCIA_6PROVV", "FASCIA_7FIN", "FASCIA_7PROVV", "FASCIA_8FIN",
                   "FASCIA_8PROVV"},
                  ""));
}

// ---- Version gates ----------------------------------------------------------------

// SDD above 75, PERSONA_FISICA above 132; unset below (NULL in this schema, where the
// columns always exist).
TEST_F(MasterDataImport, VersionGatesOnBothSides) {
  struct Case {
    int version;
    const char* sdd;
    const char* personaFisica;
  };
  for (const Case& c : {Case{75, "<NULL>", "<NULL>"}, Case{76, "F", "<NULL>"}, Case{132, "F", "<NULL>"},
                        Case{133, "F", "T"}}) {
    setVersion(c.version);
    importGolden();
    EXPECT_EQ(Rows(3, c.sdd), table("TAB_COND_PAG", {"SDD"}, "ID_COND_PAG")) << "version " << c.version;
    EXPECT_EQ(Rows(5, c.personaFisica), table("CLI_FOR", {"PERSONA_FISICA"}, "ID_CLI_FOR"))
        << "version " << c.version;
  }
}

// ---- Empty sections ---------------------------------------------------------------

TEST_F(MasterDataImport, EmptySectionsRestartEverySequenceWithZero) {
  setVersion(141);
  importGolden();  // something to empty
  scrambleSequences();
  import(sectionsWith({}));
  for (const std::string& sequence : kSequences) EXPECT_EQ(0, sequenceValue(db(), sequence)) << sequence;
  for (const char* t : {"TAB_COND_PAG", "PIANO_CONTI", "PIANO_CONTI_DESCRIZIONE", "MODELLI_TESTATA", "CLI_FOR",
                        "AGENTI"})
    EXPECT_EQ(Rows{"0"}, table(t, {"CAST(COUNT(*) AS INTEGER) AS N"}, "")) << t;
}

// ---- Lines the extractor does not write ------------------------------------------

TEST_F(MasterDataImport, OnlyExactlyCapitalSIsTrue) {
  setVersion(141);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"S", "T"}, {"s", "F"}, {"S ", "F"}, {" S", "F"}, {"", "F"}, {"N", "F"}, {"T", "F"}};
  Fragment reasons{static_cast<int>(cases.size()), {}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    reasons.lines.push_back(std::to_string(i + 1));
    reasons.lines.push_back("causale");
    reasons.lines.push_back(cases[i].first);
  }
  import(sectionsWith({{"TabellaCausaliTrasporto", reasons}}));
  Rows expected;
  for (std::size_t i = 0; i < cases.size(); ++i) expected.push_back(std::to_string(i + 1) + "|" + cases[i].second);
  EXPECT_EQ(expected, table("TAB_CAUS_TRASPORTO", {"ID_RECORD", "FATTURARE_DDT"}, "ID_RECORD"));
}

// Line 5 of TabellaIVA is read and discarded: whatever it holds, the row is the same
// and the lines after it stay in place.
TEST_F(MasterDataImport, VatLineFiveChangesNothing) {
  setVersion(141);
  auto vat = [](const std::string& lineFive) {
    return Fragment{1, {"22", "IVA 22%", "22", "", lineFive, "S", "N", "S", "N", "N", "S"}};
  };
  for (const char* lineFive : {"T", "F", "", "qualunque cosa"}) {
    import(sectionsWith({{"TabellaIVA", vat(lineFive)}}));
    const Rows now = table("TAB_IVA",
                           {"ID_TAB_IVA", "DESCRIZIONE", "ALIQUOTA", "PERC_DETR", "ESCLUSO_FUORI_CAMPO",
                            "REVERSE_CHARGE", "ESENTE", "NON_IMPONIBILE", "NON_ESPOSTA", "IGNORA_IN_ELENCO_CLI_FOR"},
                           "");
    EXPECT_EQ((Rows{"22|IVA 22%|22|0|T|F|T|F|F|T"}), now) << lineFive;
  }
}

// GEN_MODELLI_ID: the largest of 0, every model id and every row id.
TEST_F(MasterDataImport, ModelSequenceTakesTheLargestIdOfBothSections) {
  setVersion(141);
  auto models = [](int first, int last) {
    Fragment f{last - first + 1, {}};
    for (int id = first; id <= last; ++id)
      for (const std::string& line : {std::to_string(id), std::string("m"), std::string("V"), std::string(""),
                                      std::string("S"), std::string("x"), std::string("N"), std::string("V")})
        f.lines.push_back(line);
    return f;
  };
  auto modelRows = [](int first, int last, int model) {
    Fragment f{last - first + 1, {}};
    for (int id = first; id <= last; ++id)
      for (const std::string& line : {std::to_string(id), std::to_string(model), std::string("60"),
                                      std::to_string(id), std::string("C"), std::string("D")})
        f.lines.push_back(line);
    return f;
  };
  struct Case {
    Fragment headers, rows;
    int expected;
  };
  const Case cases[] = {
      {models(1, 4), modelRows(1, 12, 1), 12},
      {models(1, 40), modelRows(1, 12, 1), 40},
      {models(-5, -1), Fragment{0, {}}, 0},
      {models(0, 0), modelRows(7, 7, 0), 7},
  };
  for (const Case& c : cases) {
    scrambleSequences();
    import(sectionsWith({{"ModelliTestata", c.headers}, {"ModelliRighe", c.rows}}));
    EXPECT_EQ(c.expected, sequenceValue(db(), "GEN_MODELLI_ID")) << "expected " << c.expected;
  }
}

// The cut counts characters, not bytes: 999 "é" keep 998.
TEST_F(MasterDataImport, MemoCutCountsCharacters) {
  setVersion(141);
  std::string latin1;  // the file is Windows-1252: "é" is one byte there
  for (int i = 0; i < 999; ++i) latin1 += "\xE9";
  std::vector<std::string> lines = {"1", "C"};
  for (int i = 3; i <= 16; ++i) lines.push_back("");
  lines.push_back(latin1);
  lines.push_back(endOfMemoMarker());
  for (int i = 18; i <= 51; ++i) lines.push_back("");
  import(sectionsWith({{"CliFor", Fragment{1, lines}}}));
  std::string expected;
  for (int i = 0; i < 998; ++i) expected += "é";
  EXPECT_EQ((Rows{expected}), table("CLI_FOR", {"NOTE"}, ""));
}

// A link naming a customer the file does not hold changes nothing and is no error; the
// count and the two ids go through the integer rule.
TEST_F(MasterDataImport, LinksUpdateOnlyExistingCustomers) {
  setVersion(141);
  std::vector<std::string> customer(52, "");
  auto withId = [&](int id) {
    std::vector<std::string> lines = customer;
    lines[0] = std::to_string(id);
    lines[17] = endOfMemoMarker();  // the memo's marker after its empty line
    return lines;
  };
  Fragment customers{3, {}};
  for (int id : {1, 2, 9}) {
    const auto lines = withId(id);
    customers.lines.insert(customers.lines.end(), lines.begin(), lines.end());
  }
  import(sectionsWith({{"CliFor", customers}, {"LinkAgentiCliFor", Fragment{2, {" 1 ", "9 ", "77", "9"}}}}));
  EXPECT_EQ((Rows{"1|9", "2|<NULL>", "9|<NULL>"}), table("CLI_FOR", {"ID_CLI_FOR", "ID_AGENTE"}, "ID_CLI_FOR"));
}

// The sections with their own steps check their header like every other one.
TEST_F(MasterDataImport, WrongHeaderStopsTheRun) {
  setVersion(141);
  for (const std::string section : {"EserciziContabili", "PianoConti", "ModelliRighe", "LinkAgentiCliFor"}) {
    std::string bytes = sectionsWith({});
    bytes.replace(bytes.find("\n" + section + "\r") + 1, section.size(), section + "X");
    try {
      import(bytes);
      ADD_FAILURE() << "no structure error for " << section;
    } catch (const exportfile::StructureError& e) {
      EXPECT_EQ("Errore nella struttura del file da importare: " + section, std::string(e.what()));
    }
  }
}

// Without fiscal years an account gets no description row; the accounts are stored.
TEST_F(MasterDataImport, NoFiscalYearNoDescriptionRows) {
  setVersion(141);
  importGolden();  // leaves two years behind in the run that made them
  Fragment accounts{2, {"01", "Cassa", "1", "", "", "", "P", "S", "", "02", "Banca", "2", "", "", "", "P", "N", ""}};
  import(sectionsWith({{"PianoConti", accounts}}));
  EXPECT_EQ((Rows{"01|1|T", "02|2|F"}), table("PIANO_CONTI", {"ID_CONTO", "CONTO", "IGNORA_IN_SITUAZIONE_CONTABILE"},
                                             "ID_CONTO"));
  EXPECT_EQ((Rows{"0"}), table("PIANO_CONTI_DESCRIZIONE", {"CAST(COUNT(*) AS INTEGER) AS N"}, ""));
}

}  // namespace
}  // namespace masterdata
