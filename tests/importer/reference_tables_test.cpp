// The eight reference tables through the generic section procedure, into a real
// database: rules, keys, discarded lines, flags, sequences and CondPag's version gate.
#include <gtest/gtest.h>

#include <fstream>

#include "sequence_value.h"
#include "test_support.h"
#include "importer/core/import_run.h"

namespace {

using importer_test::ExportFileBuilder;
using test_support::sequenceValue;
using importer_test::TempDir;
using importer_test::Text;

// Each CondPag record is fifteen value lines in which only the key and the sixth field vary; an
// empty sixth field reaches GIORNI_2 as 0, as the check on key 8 shows.
std::vector<std::string> CondPag(const std::string& id, const std::string& giorni2) {
  return {id, "30/60", "30", "S", "50", giorni2, "N", "50.5", "", "", "", "", "", "", "S"};
}

// The header total is 0, so the gauge never moves; TabellaProduttori has no records; the two
// TabellaIVA records carry flags written as "S", "s", "S " and "" so that the flag check below can
// tell that only an exact "S" counts as true.
std::string ReferenceFile() {
  ExportFileBuilder file(0);
  file.section("TabellaAspettoBeni", {{"3", "Scatole"}, {"-2", "Sfuso"}})
      .section("BancheAppoggio", {{"12", "Banca Uno", "Filiale", "01234", "05678"}, {"4", "", "", "", ""}})
      .section("TabellaCausaliTrasporto", {{"-1", "Vendita", "S"}, {"-5", "Reso", "N"}})
      .section("CondPag", {CondPag("8", ""), CondPag("2", "60")})
      .section("TabellaIVA", {{"22", "Iva 22%", "22", "100", "qualunque", "S", "s", "S ", "N", "", "S"},
                              {"10", "Iva 10%", "", "-.5", "", "N", "N", "N", "S", "S", "N"}})
      .section("TabellaProduttori", {})
      .section("TabellaVettori", {{"5", "Rapido", "Via Roma 1", "Milano", "", "01234567890", "MI-1"}})
      .section("TabellaCDC", {{"01", "Sede"}, {"1", "Filiale"}})
      .restOfFileEmpty();
  return file.bytes();
}

// The parameter is the target archive version, given as 75 and 76.
class ReferenceTables : public ::testing::TestWithParam<int> {};

TEST_P(ReferenceTables, EveryLineReachesItsColumnByItsRule) {
  const int version = GetParam();
  TempDir dir;
  importer_test::KaltroDevInstall(dir.path(), false, version);
  const std::string db = dir / "Kaltro.fdb";
  // Setting the sequence to 9 before the run lets the check on GEN_TAB_PRODUTTORI_ID show that a
  // section with no records still restarts it.
  importer_test::Execute(db, "ALTER SEQUENCE GEN_TAB_PRODUTTORI_ID RESTART WITH 9");
  std::ofstream(dir / "e.txt", std::ios::binary) << ReferenceFile();

  importer_test::RecordingUi ui;
  importer::ImportRun run(ui, importer_test::LocalConnection());
  run.importSingleCompany(dir / "e.txt", db);

  EXPECT_EQ(Text(db, "SELECT LIST(ID_RECORD || '=' || DESCRIZIONE, ';') FROM "
                     "(SELECT * FROM TAB_ASPETTO_BENI ORDER BY ID_RECORD)"),
            "-2=Sfuso;3=Scatole");
  // The sequence takes the highest key in the section: of 3 and -2, that is 3.
  EXPECT_EQ(sequenceValue(db, "GEN_TAB_ASPETTO_BENI_ID"), 3);
  EXPECT_EQ(Text(db, "SELECT DESCRIZIONE1 || '|' || DESCRIZIONE2 || '|' || ABI || '|' || CAB FROM TAB_BANCHE "
                     "WHERE ID_BANCA = 12"),
            "Banca Uno|Filiale|01234|05678");
  EXPECT_EQ(Text(db, "SELECT DESCRIZIONE1 FROM TAB_BANCHE WHERE ID_BANCA = 4"), "");  // text: empty, not NULL
  // Of keys 12 and 4, the sequence keeps 12.
  EXPECT_EQ(sequenceValue(db, "GEN_TAB_BANCHE_ID"), 12);
  // All keys negative: the sequence restarts with 0.
  EXPECT_EQ(Text(db, "SELECT FATTURARE_DDT FROM TAB_CAUS_TRASPORTO WHERE ID_RECORD = -1"), "T");
  EXPECT_EQ(Text(db, "SELECT FATTURARE_DDT FROM TAB_CAUS_TRASPORTO WHERE ID_RECORD = -5"), "F");
  EXPECT_EQ(sequenceValue(db, "GEN_TAB_CAUS_TRASPORTO_ID"), 0);

  // Key 8 left its sixth field empty, so GIORNI_2 shows 0; the empty later fields give GIORNI_3 0
  // and PERCENTUALE_4 0.
  EXPECT_EQ(Text(db, "SELECT GIORNI_1 || '|' || FINE_MESE_1 || '|' || PERCENTUALE_1 || '|' || GIORNI_2 || '|' || "
                     "PERCENTUALE_2 || '|' || GIORNI_3 || '|' || PERCENTUALE_4 || '|' || RICEVUTA_BANCARIA "
                     "FROM TAB_COND_PAG WHERE ID_COND_PAG = 8"),
            "30|S|50.00000000000000|0|50.50000000000000|0|0.000000000000000|S");
  EXPECT_EQ(Text(db, "SELECT GIORNI_2 FROM TAB_COND_PAG WHERE ID_COND_PAG = 2"), "60");
  EXPECT_EQ(sequenceValue(db, "GEN_TAB_COND_PAG_ID"), 8);
  // SDD is filled with F only when the archive version is above 75; at 75 it stays NULL, which
  // COALESCE turns into the word null.
  EXPECT_EQ(Text(db, "SELECT LIST(TRIM(COALESCE(SDD, 'null')), ';') FROM TAB_COND_PAG"), version > 75 ? "F;F" : "null;null");

  // Line 5 is read and discarded; only exactly "S" is true.
  EXPECT_EQ(Text(db, "SELECT ALIQUOTA || '|' || PERC_DETR || '|' || ESCLUSO_FUORI_CAMPO || REVERSE_CHARGE || "
                     "ESENTE || NON_IMPONIBILE || NON_ESPOSTA || IGNORA_IN_ELENCO_CLI_FOR FROM TAB_IVA "
                     "WHERE ID_TAB_IVA = 22"),
            "22.00000000000000|100.0000000000000|TFFFFT");
  // An empty ALIQUOTA is stored as 0, and "-.5" is read as -0.5.
  EXPECT_EQ(Text(db, "SELECT ALIQUOTA || '|' || PERC_DETR FROM TAB_IVA WHERE ID_TAB_IVA = 10"),
            "0.000000000000000|-0.5000000000000000");

  EXPECT_EQ(importer_test::Count(db, "TAB_PRODUTTORI"), 0);
  EXPECT_EQ(sequenceValue(db, "GEN_TAB_PRODUTTORI_ID"), 0);  // restarted also for an empty section
  EXPECT_EQ(Text(db, "SELECT DESCRIZIONE1 || '|' || DESCRIZIONE3 || '|' || DESCRIZIONE4 || '|' || PARTITA_IVA || "
                     "'|' || ISCRIZIONE_ALBO FROM TAB_VETTORI WHERE ID_VETTORE = 5"),
            "Rapido|Milano||01234567890|MI-1");
  EXPECT_EQ(sequenceValue(db, "GEN_TAB_VETTORI_ID"), 5);
  // CDC is kept as text, so "01" and "1" are two distinct keys.
  EXPECT_EQ(Text(db, "SELECT LIST(CDC || '=' || DESCRIZIONE, ';') FROM (SELECT * FROM TAB_CDC ORDER BY CDC)"),
            "01=Sede;1=Filiale");

  // The second summary is BancheAppoggio, and its count of rows written includes key 4, whose text
  // fields are all empty.
  ASSERT_GE(run.sectionSummaries().size(), 8u);
  EXPECT_EQ(run.sectionSummaries()[1].section, "BancheAppoggio");
  EXPECT_EQ(run.sectionSummaries()[1].recordsInFile, 2);
  EXPECT_EQ(run.sectionSummaries()[1].rowsWritten, 2);
}

// Versions 75 and 76 fall on either side of the SDD version gate.
INSTANTIATE_TEST_SUITE_P(ArchiveVersions, ReferenceTables, ::testing::Values(75, 76));

}  // namespace
