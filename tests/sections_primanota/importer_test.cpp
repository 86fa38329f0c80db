// The importers of the prima nota, journal and company-data sections on real Kaltro
// databases: the golden text of the writer test read back column by column, the version
// gates on both sides of each number, the document links, the decimal VAT progressive,
// the journal-to-movement lookup and its failures, the rounding of journal rows, and a
// company section with other than one record.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "exportfile/structure_error.h"
#include "primanota_fixture.h"

namespace primanota {
namespace {

using Rows = std::vector<std::string>;

const char kDecimalProgressive[] =
    "Impossibile proseguire: un progressivo IVA contiene valori con decimali. L'importazione non ha avuto successo.";
const char kWrongCompanyCount[] = "Ho trovato un numero errato di righe DatiAzienda";

std::string lookupFailure(const std::string& entry, const std::string& link) {
  return "Si e' verificato un errore imprevisto.\nLa seguente istruzione SQL non ha restituito nessuna riga:\n\n"
         "SELECT PRIMANOTA_MOVIMENTI.ID_MOVIMENTO FROM PRIMANOTA_MOVIMENTI INNER JOIN TMP_PRIMANOTA_MOVIMENTI "
         "ON PRIMANOTA_MOVIMENTI.ID_MOVIMENTO = TMP_PRIMANOTA_MOVIMENTI.ID_MOVIMENTO "
         "WHERE PRIMANOTA_MOVIMENTI.ID_PRIMANOTA = " +
         entry + " AND TMP_PRIMANOTA_MOVIMENTI.LINK_GIORNALE_TESTATA = " + link;
}

// One PrimanotaDocumenti record: lines 2, 3, 4, 5, 6 and 17 as given, the rest plain.
std::vector<std::string> entryLines(const std::string& id, const std::string& document, const std::string& createdBy,
                                    const std::string& registered = "2009-03-31",
                                    const std::string& dated = "2009-03-30", const std::string& number = "N1",
                                    const std::string& progressive = "1") {
  return {id, document, createdBy, registered, dated, number, "10", "2", "", "", endOfMemoMarker(), "V", "",
          "N", "", "N", "V", progressive, "2009", "N", "1", "0", "N", "0", "N"};
}

std::vector<std::string> section(const std::string& name, const std::vector<std::vector<std::string>>& records) {
  std::vector<std::string> out = {name, " " + std::to_string(records.size()) + " "};
  for (const auto& record : records) out.insert(out.end(), record.begin(), record.end());
  return out;
}

std::vector<std::string> join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

class AccountingImport : public ::testing::Test {
 protected:
  TempFolder folder;
  std::string database = installKaltro(folder / "kaltro");
};

// Both ends together: the file the writer test checks.
TEST_F(AccountingImport, GoldenTextReadBackColumnByColumn) {
  importSections(database, readFile(testFile("primanota_export.golden")), accountingSections());

  // 2: "P_" links nothing, the document date falls back on the registration date, the
  // empty number is ".". 4: the accompanying invoice, a number of one blank. 5: no
  // dates at all. 6: code "MA" links nothing although it has an id.
  EXPECT_EQ((Rows{
                "1|15|<NULL>|2009-03-31|2009-03-30|FT 15|122|22|11|Prima riga\nseconda \xC3\xA8|V|1|T|4|T|V|12|2009|F|1|"
                "0|F|1|N",
                "2|<NULL>|<NULL>|2009-03-31|2009-03-31|.|50.5|0|12||V|<NULL>|F|<NULL>|F|V|0|2009|T|0|12.34|T|0|",
                "4|<NULL>|30|2009-04-02|2009-04-01| |-10|-1.5|<NULL>||A|<NULL>|F|<NULL>|F|C|7|2009|F|2|0|F|0|L",
                "5|<NULL>|<NULL>|<NULL>|<NULL>|X1|0|0|<NULL>||A|<NULL>|F|<NULL>|F|A|0|2008|F|0|0|F|0|N",
                "6|<NULL>|<NULL>|2009-05-05|2009-05-05|M6|1|0|11||V|1|F|<NULL>|F|V|8|2009|F|1|0|F|0|N",
            }),
            rows(database, "PRIMANOTA_DOCUMENTI",
                 {"ID_PRIMANOTA", "ID_FATTURA", "ID_FATT_ACC", "DATA_REGISTRAZIONE", "DATA_DOCUMENTO", "N_DOCUMENTO",
                  "IMPORTO_TOTALE", "IMPORTO_IVA", "ID_CLI_FOR", memoText("NOTE"), "TIPO", "ID_COND_PAG", flag("SALDATO"), "ID_MODELLO",
                  flag("SCADENZE"), "TIPO_IVA", "PROGR_IVA", "ESERCIZIO_IVA", flag("NOTA_ACCREDITO"), "N_REGISTRO_IVA",
                  "IMP_NON_SOGG_RITENUTA", flag("NOTA_ACCREDITO_ANNI_PRECEDENTI"), "COMUNICAZIONE_IVA", "NOLEGGIO_LEASING"},
                 "ID_PRIMANOTA"));

  // NUMERO_RIGA counts the section's records across entries.
  EXPECT_EQ((Rows{"101|1|2009-04-30|61|<NULL>|F|1", "102|1|2009-05-31|61|2009-05-31|T|2",
                  "103|2|2009-04-30|50.5|<NULL>|F|3", "104|4|<NULL>|-10|<NULL>|F|4", "106|4|<NULL>|0|<NULL>|F|5"}),
            rows(database, "PRIMANOTA_MOVIMENTI",
                 {"ID_MOVIMENTO", "ID_PRIMANOTA", "DATA_SCADENZA", "IMPORTO", "DATA_MOVIMENTO", flag("STAMPATO_RIBA"),
                  "NUMERO_RIGA"},
                 "ID_MOVIMENTO"));
  // The link numbers live only in the work table.
  EXPECT_EQ((Rows{"101|1", "102|2", "103|1", "104|1", "106|<NULL>"}),
            rows(database, "TMP_PRIMANOTA_MOVIMENTI", {"ID_MOVIMENTO", "LINK_GIORNALE_TESTATA"}, "ID_MOVIMENTO"));

  EXPECT_EQ((Rows{"201|1|22|100|22|1|1", "202|4|22|-8.5|-1.5|<NULL>|<NULL>"}),
            rows(database, "PRIMANOTA_IVA",
                 {"ID_PRIMANOTA_IVA", "ID_PRIMANOTA", "ID_TAB_IVA", "IMPONIBILE", "IVA", "NUMERO_RIGA",
                  "N_REGISTRO_IVA"},
                 "ID_PRIMANOTA_IVA"));

  // 301 and 302 of kind "M" get their movements; "m" and "G" none. The header amount is
  // the Euro one, unrounded.
  EXPECT_EQ((Rows{"301|2009-05-31|Incasso FT 15|01.01|05.01|1|M|4|2009-05-31|61.005|mario|102",
                  "302|2009-04-02|Fattura acc. 30|05.01|01.01|4|M|<NULL>|<NULL>|-10||104",
                  "303|2009-06-01|Rettifica|02.01|03.01|<NULL>|m|<NULL>|<NULL>|5|anna|<NULL>",
                  "304|<NULL>|Giroconto|02.01|02.02|2|G|<NULL>|<NULL>|0||<NULL>"}),
            rows(database, "GIORNALE_TESTATA",
                 {"ID_TESTATA", "DATA_ARTICOLO", "DESCRIZIONE", "CONTO_DARE", "CONTO_AVERE", "ID_PRIMANOTA", "TIPO",
                  "ID_MODELLO", "DATA_COMPETENZA", "IMPORTO", "NOME_UTENTE", "ID_MOVIMENTO"},
                 "ID_TESTATA"));

  // Euro amounts rounded half away from zero; the plain amounts are gone.
  EXPECT_EQ((Rows{"401|301|01.01|1|Cliente|11|10.01|0|A", "402|301|05.01|2|Banca|<NULL>|-10.01|2.68|",
                  "403|302|05.01|1||<NULL>|0|1234.5|"}),
            rows(database, "GIORNALE_RIGHE",
                 {"ID_RIGA", "ID_TESTATA", "ID_CONTO", "NUMERO_RIGA", "DESCRIZIONE", "ID_CLI_FOR", "IMPORTO_DARE",
                  "IMPORTO_AVERE", "CDC"},
                 "ID_RIGA"));

  // The empty invoice model stays NULL, the empty settlement number is 0, the empty RDA
  // account stays NULL, blanks are kept.
  EXPECT_EQ((Rows{"Rossi & Figli S.r.l.|Ferramenta|01234567890|Via Roma 1|20100|Milano|MI|T|<NULL>|0|2|2009|150.25|"
                  "0.5|0|T|F|Giornale|Acquisti|Vendite|Corrispettivi|3|1|<NULL>|T|2|Vendita RC|Incasso RC|Senza IVA|"
                  "07.01|01.02|11|05.02|F|RSSMRA70A01F205X|Rossi|Mario|M|1970-01-01|Milano|MI|Rossi & Figli|Milano|MI|"
                  "RSSMRA70A01F205X|||1|2010-02-15|477100|02 1234567|02 7654321|info@rossi.it|SR|22|   |08.03"}),
            rows(database, "DATI_AZIENDA",
                 {"RAGIONE_SOCIALE1",
                  "RAGIONE_SOCIALE2",
                  "PARTITA_IVA",
                  "INDIRIZZO",
                  "CAP",
                  "CITTA",
                  "PROVINCIA",
                  "IVA_TRIMESTRALE_MENSILE",
                  "MODELLO_FATTURAZIONE",
                  "ULT_LIQ_IVA_DEF_NUMERO",
                  "MODELLO_NOTA_ACCREDITO",
                  "ULT_LIQ_IVA_DEF_ANNO",
                  "CREDITO_PRECEDENTE",
                  "IVA_PRO_RATA",
                  "DEBITO_PRECEDENTE",
                  flag("CDC"),
                  flag("BOLLATI_NON_PREINTESTATI"),
                  "INTESTAZIONE_GIORNALE",
                  "INTESTAZIONE_IVA_ACQUISTI",
                  "INTESTAZIONE_IVA_VENDITE",
                  "INTESTAZIONE_CORRISPETTIVI",
                  "N_REGISTRI_IVA",
                  "N_REGISTRO_IVA_PRORATA",
                  "ID_CONTO_RDA",
                  flag("REVERSE_CHARGE"),
                  "RC_REG_IVA",
                  "RC_DESCR_VENDITA",
                  "RC_DESCR_VENDITA_INCASSO",
                  "RC_DESCR_SENZA_IVA",
                  "RC_ID_CONTO",
                  "RC_ID_CONTO_CLIENTE",
                  "RC_ID_CLI_FOR",
                  "RC_ID_CONTO_IVA_VENDITE",
                  flag("ECF_PERSONA_FISICA"),
                  "ECF_CODICE_FISCALE",
                  "ECF_COGNOME",
                  "ECF_NOME",
                  "ECF_SESSO",
                  "ECF_DATA_NASCITA",
                  "ECF_COMUNE_NASCITA",
                  "ECF_PROV_NASCITA",
                  "ECF_DENOMINAZIONE",
                  "ECF_COMUNE_SEDE_LEGALE",
                  "ECF_PROV_SEDE_LEGALE",
                  "ECF_COD_FISC_SOGG_OBBLIGATO",
                  "ECF_COD_FISC_INTERMEDIARIO",
                  "ECF_N_CAF_INTERMEDIARIO",
                  "ECF_IMPEGNO_A_TRASMETTERE",
                  "ECF_DATA_IMPEGNO",
                  "ECF_CODICE_ATTIVITA",
                  "ECF_TELEFONO",
                  "ECF_FAX",
                  "ECF_EMAIL",
                  "ECF_FORMA",
                  "COD_IVA_SP_BANC_ESENTI",
                  "CONTO_SPESE_BANCARIE",
                  "CONTO_SPESE_TRASPORTO"}));
  EXPECT_EQ((Rows{"1"}), rows(database, "DATI_AZIENDA", {"ID"}));

  EXPECT_EQ(6, sequenceValue(database, "GEN_PRIMANOTA_DOCUMENTI_ID"));
  EXPECT_EQ(106, sequenceValue(database, "GEN_PRIMANOTA_MOVIMENTI_ID"));
  EXPECT_EQ(202, sequenceValue(database, "GEN_PRIMANOTA_IVA_ID"));
  EXPECT_EQ(304, sequenceValue(database, "GEN_GIORNALE_TESTATA_ID"));
  EXPECT_EQ(403, sequenceValue(database, "GEN_GIORNALE_RIGHE_ID"));
}

// The version-gated constants of an entry and of the company row, on both sides of
// every gate. A constant not set leaves the column as it was: NULL for the new entry,
// the value planted beforehand in the company row.
TEST(AccountingVersionGates, ConstantsOnlyAboveTheirVersion) {
  struct Case {
    int version;
    const char* entry;    // IGNORA_IN_COMUNICAZIONE_FATTURE|CDF_POSIZIONE
    const char* company;  // FE_ x4 | CLI_ x2 | CDF_
  };
  const Case cases[] = {
      {8, "<NULL>|<NULL>", "F|T|99|T|99|99|99"},   {9, "<NULL>|<NULL>", "T|F|0|F|99|99|99"},
      {111, "<NULL>|<NULL>", "T|F|0|F|99|99|99"},  {112, "<NULL>|<NULL>", "T|F|0|F|0|1|99"},
      {128, "<NULL>|<NULL>", "T|F|0|F|0|1|99"},    {129, "F|<NULL>", "T|F|0|F|0|1|99"},
      {136, "F|<NULL>", "T|F|0|F|0|1|99"},         {137, "F|<NULL>", "T|F|0|F|0|1|0"},
      {140, "F|<NULL>", "T|F|0|F|0|1|0"},          {141, "F|0", "T|F|0|F|0|1|0"},
  };
  const std::string golden = readFile(testFile("primanota_export.golden"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    TempFolder folder;
    const std::string database = installKaltro(folder / "kaltro", c.version);
    execute(database,
            "UPDATE DATI_AZIENDA SET FE_PERSONA_FISICA = 'F', FE_REA_GESTIRE = 'T', FE_REA_CAPITALE_SOCIALE = 99, "
            "FE_RA_GESTIRE = 'T', CLI_CODICE_CARICA_DICHIARANTE = 99, CLI_IMPEGNO_PRESENTAZIONE = 99, "
            "CDF_CODICE_CARICA_DICHIARANTE = 99");
    importSections(database, golden, accountingSections());
    EXPECT_EQ((Rows{c.entry}), rows(database, "PRIMANOTA_DOCUMENTI",
                                    {flag("IGNORA_IN_COMUNICAZIONE_FATTURE"), "CDF_POSIZIONE"}, "ID_PRIMANOTA ROWS 1"));
    EXPECT_EQ((Rows{c.company}),
              rows(database, "DATI_AZIENDA",
                   {flag("FE_PERSONA_FISICA"), flag("FE_REA_GESTIRE"), "FE_REA_CAPITALE_SOCIALE", flag("FE_RA_GESTIRE"),
                    "CLI_CODICE_CARICA_DICHIARANTE", "CLI_IMPEGNO_PRESENTAZIONE", "CDF_CODICE_CARICA_DICHIARANTE"}));
  }
}

// The document id belongs to its own entry only: an entry whose id line is empty links
// nothing, whatever the entry before it linked.
TEST_F(AccountingImport, DocumentIdDoesNotCarryOverToTheNextEntry) {
  importSections(database,
                 lines(section("PrimanotaDocumenti", {entryLines("1", "15", "F_"), entryLines("2", "", "F_"),
                                                      entryLines("3", "30", "FA"), entryLines("4", "", "FA"),
                                                      entryLines("5", "40", "P_"), entryLines("6", "41", "fa")})),
                 {"PrimanotaDocumenti"});
  EXPECT_EQ((Rows{"1|15|<NULL>", "2|<NULL>|<NULL>", "3|<NULL>|30", "4|<NULL>|<NULL>", "5|<NULL>|<NULL>",
                  "6|<NULL>|<NULL>"}),
            rows(database, "PRIMANOTA_DOCUMENTI", {"ID_PRIMANOTA", "ID_FATTURA", "ID_FATT_ACC"}, "ID_PRIMANOTA"));
}

// Dates and numbers of an entry: the document date falls back on the registration date
// only when it is itself empty (or no date); the document number "" becomes ".".
TEST_F(AccountingImport, DocumentDateAndNumberFallBacks) {
  importSections(database,
                 lines(section("PrimanotaDocumenti",
                               {entryLines("1", "", "", "2009-03-31", "", ""),
                                entryLines("2", "", "", "", "", " "),
                                entryLines("3", "", "", "", "2009-02-28", "."),
                                entryLines("4", "", "", "2009-03-31", "31/03/2009", "A")})),
                 {"PrimanotaDocumenti"});
  EXPECT_EQ((Rows{"1|2009-03-31|2009-03-31|.", "2|<NULL>|<NULL>| ", "3|<NULL>|2009-02-28|.",
                  "4|2009-03-31|2009-03-31|A"}),
            rows(database, "PRIMANOTA_DOCUMENTI",
                 {"ID_PRIMANOTA", "DATA_REGISTRAZIONE", "DATA_DOCUMENTO", "N_DOCUMENTO"}, "ID_PRIMANOTA"));
}

// A VAT progressive with a decimal point or comma anywhere stops the import; whole
// numbers and empty lines do not. A whole number in exponent form is read exactly; one
// beyond 32 bits stops the import too (it was stored as 1).
TEST(AccountingVatProgressive, DecimalsStopTheImport) {
  struct Case {
    const char* line;
    const char* stored;  // nullptr: the import stops
  };
  const Case cases[] = {{"12", "12"},     {"", "0"},       {"-3", "-3"}, {"12.5", nullptr},
                        {"12,0", nullptr}, {".", nullptr}, {"1E+16", nullptr}, {"1E+3", "1000"}};
  TempFolder folder;
  const std::string database = installKaltro(folder / "kaltro");
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ++id;
    const std::string bytes = lines(section(
        "PrimanotaDocumenti", {entryLines(std::to_string(id), "", "", "2009-01-01", "", "N", c.line)}));
    if (c.stored == nullptr) {
      try {
        importSections(database, bytes, {"PrimanotaDocumenti"});
        ADD_FAILURE() << "the import went on";
      } catch (const exportfile::StructureError& error) {
        if (std::string(c.line).find_first_of(".,") != std::string::npos)
          EXPECT_EQ(kDecimalProgressive, std::string(error.what()));
        else
          EXPECT_EQ("Impossibile proseguire: nella sezione PrimanotaDocumenti il campo ProgrIVA vale \"" +
                        std::string(c.line) +
                        "\", che Kaltro non può memorizzare senza cambiarlo (la colonna PROGR_IVA accetta un numero "
                        "intero tra -2147483648 e 2147483647). L'importazione non ha avuto successo.",
                    std::string(error.what()));
      }
      EXPECT_TRUE(rows(database, "PRIMANOTA_DOCUMENTI WHERE ID_PRIMANOTA = " + std::to_string(id), {"ID_PRIMANOTA"})
                      .empty());
    } else {
      importSections(database, bytes, {"PrimanotaDocumenti"});
      EXPECT_EQ((Rows{c.stored}),
                rows(database, "PRIMANOTA_DOCUMENTI WHERE ID_PRIMANOTA = " + std::to_string(id), {"PROGR_IVA"}));
    }
  }
}

// Both ends: a fractional legacy progressive is written as it is, and that file stops.
TEST_F(AccountingImport, FractionalLegacyProgressiveStopsTheImportOfItsExport) {
  const std::string archive = folder / "Dunvex.mdb";
  writeArchive(archive,
               "INSERT INTO PrimanotaDocumenti (idPrimanota, CreatoDa, ProgrIVA) VALUES (1, 'MA', 12);\n"
               "INSERT INTO PrimanotaDocumenti (idPrimanota, CreatoDa, ProgrIVA) VALUES (2, 'MA', 12.5);\n");
  const std::string written = exportSections(archive, {"PrimanotaDocumenti"});
  ASSERT_NE(std::string::npos, written.find("\r\n12\r\n"));
  ASSERT_NE(std::string::npos, written.find("\r\n12.5\r\n"));
  try {
    importSections(database, written, {"PrimanotaDocumenti"});
    FAIL() << "the import went on";
  } catch (const exportfile::StructureError& error) {
    EXPECT_EQ(kDecimalProgressive, std::string(error.what()));
  }
  EXPECT_TRUE(rows(database, "PRIMANOTA_DOCUMENTI", {"ID_PRIMANOTA"}).empty());
}

std::vector<std::string> movement(const std::string& id, const std::string& entry, const std::string& link) {
  return {id, entry, "", "1", "", link, "N"};
}

std::vector<std::string> header(const std::string& id, const std::string& entry, const std::string& kind,
                                const std::string& link) {
  return {id, "2009-01-01", "d", "01", "02", "0", entry, kind, link, "", "", "1", "u"};
}

// Entries 1 and 2; movements 11 (entry 1, link 1), 12 (entry 1, link 2), 21 (entry 2,
// link 1); then the given journal headers.
std::string journalFile(const std::vector<std::vector<std::string>>& headers) {
  return lines(join({section("PrimanotaDocumenti", {entryLines("1", "", ""), entryLines("2", "", "")}),
                     section("PrimanotaMovimenti",
                             {movement("11", "1", "1"), movement("12", "1", "2"), movement("21", "2", "1")}),
                     section("PrimanotaIva", {}), section("GiornaleTestata", headers)}));
}

const std::vector<std::string> kThroughJournal = {"PrimanotaDocumenti", "PrimanotaMovimenti", "PrimanotaIva",
                                                   "GiornaleTestata"};

// The lookup pairs entry and link number; kind "M" only, exactly.
TEST_F(AccountingImport, JournalHeadersOfKindMFindTheirMovement) {
  importSections(database,
                 journalFile({header("1", "1", "M", "2"), header("2", "2", "M", "1"), header("3", "1", "M", "1"),
                              header("4", "", "m", ""), header("5", "9", "m", "9"), header("6", "1", "G", "2"),
                              header("7", "", "", "")}),
                 kThroughJournal);
  EXPECT_EQ((Rows{"1|12", "2|21", "3|11", "4|<NULL>", "5|<NULL>", "6|<NULL>", "7|<NULL>"}),
            rows(database, "GIORNALE_TESTATA", {"ID_TESTATA", "ID_MOVIMENTO"}, "ID_TESTATA"));
}

// A header of kind "M" without its movement ends the run with the statement that found
// nothing; an empty entry id looks up entry -1.
TEST(AccountingJournalLookup, MissingMovementEndsTheRunWithTheStatement) {
  struct Case {
    const char* what;
    std::vector<std::string> header;
    std::string message;
  };
  const Case cases[] = {
      {"empty entry id", header("1", "", "M", "1"), lookupFailure("-1", "1")},
      {"link of another entry", header("1", "2", "M", "2"), lookupFailure("2", "2")},
      {"no such entry", header("1", "7", "M", "1"), lookupFailure("7", "1")},
      {"empty link number", header("1", "1", "M", ""), lookupFailure("1", "0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string database = installKaltro(folder / "kaltro");
    try {
      importSections(database, journalFile({header("9", "1", "M", "1"), c.header}), kThroughJournal);
      ADD_FAILURE() << "the import went on";
    } catch (const exportfile::StructureError&) {
      ADD_FAILURE() << "a structure error instead of the fatal error";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(c.message, std::string(error.what()));
    }
    // Nothing of the transaction is kept.
    EXPECT_TRUE(rows(database, "GIORNALE_TESTATA", {"ID_TESTATA"}).empty());
    EXPECT_TRUE(rows(database, "PRIMANOTA_MOVIMENTI", {"ID_MOVIMENTO"}).empty());
  }
}

// Both ends: a header whose movement belongs to an entry left out of the export (no
// customer, VAT kind other than "C") finds nothing.
TEST_F(AccountingImport, MovementOfAnEntryLeftOutOfTheExportIsNotFound) {
  const std::string archive = folder / "Dunvex.mdb";
  writeArchive(archive,
               "INSERT INTO PrimanotaDocumenti (idPrimanota, CreatoDa, TipoIVA) VALUES (5, 'MA', 'A');\n"
               "INSERT INTO PrimanotaMovimenti (idMovimento, idPrimanota, LinkGiornaleTestata) VALUES (105, 5, 1);\n"
               "INSERT INTO GiornaleTestata (idTestata, idPrimanota, Tipo, LinkPrimanotaMovimenti) "
               "VALUES (1, 5, 'M', 1);\n");
  const std::string written = exportSections(archive, kThroughJournal);
  try {
    importSections(database, written, kThroughJournal);
    FAIL() << "the import went on";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(lookupFailure("5", "1"), std::string(error.what()));
  }
}

// Journal row amounts: number or 0, then rounded to cents half away from zero; an empty
// line is 0 without rounding.
TEST_F(AccountingImport, JournalRowAmountsAreRoundedToCents) {
  struct Case {
    const char* line;
    const char* stored;
  };
  const Case cases[] = {{"10.005", "10.01"},  {"-10.005", "-10.01"}, {"", "0"},        {"2.675", "2.68"},
                        {"1.004999", "1"},    {"7.125 ", "7.13"},    {"0.125", "0.13"}, {"-1234.565", "-1234.57"},
                        {"1E+16", "1e+16"},   {"12", "12"},          {"x", "0"},        {"0.0049999", "0"}};
  std::vector<std::vector<std::string>> records;
  int id = 0;
  for (const Case& c : cases) {
    ++id;
    records.push_back({std::to_string(id), "1", "01", "999", "999", "1", "", "", c.line, c.line, ""});
  }
  importSections(database,
                 lines(join({section("GiornaleTestata", {header("1", "", "G", "")}), section("GiornaleRighe", records)})),
                 {"GiornaleTestata", "GiornaleRighe"});
  const Rows stored = rows(database, "GIORNALE_RIGHE", {"IMPORTO_DARE", "IMPORTO_AVERE"}, "ID_RIGA");
  ASSERT_EQ(std::size(cases), stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i)
    EXPECT_EQ(std::string(cases[i].stored) + "|" + cases[i].stored, stored[i]) << "line \"" << cases[i].line << "\"";
}

// Exactly one company record: none or two end the run before the row is touched.
TEST_F(AccountingImport, CompanyCountOtherThanOneEndsTheRun) {
  std::vector<std::string> record(57, "");
  record[0] = "Ditta";
  for (const int count : {0, 2}) {
    SCOPED_TRACE(count);
    std::vector<std::vector<std::string>> records(count, record);
    try {
      importSections(database, lines(section("DatiAzienda", records)), {"DatiAzienda"});
      ADD_FAILURE() << "the import went on";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(kWrongCompanyCount, std::string(error.what()));
    }
    EXPECT_EQ((Rows{"1|<NULL>"}), rows(database, "DATI_AZIENDA", {"ID", "RAGIONE_SOCIALE1"}));
  }
}

}  // namespace
}  // namespace primanota
