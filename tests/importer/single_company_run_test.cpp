// The single-company run against real embedded databases: what each transaction
// boundary leaves committed when the file breaks later, the clearing list's version
// gate, a work table left by an aborted run, sequences of an empty file, progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "exportfile/section_catalogue.h"
#include "exportfile/structure_error.h"
#include "sequence_value.h"
#include "test_support.h"
#include "importer/core/import_run.h"
#include "importer/core/target_clearing.h"
#include "importer/core/section_registry.h"

namespace {

using importer_test::Count;
using importer_test::ExportFileBuilder;
using importer_test::RecordingUi;
using test_support::sequenceValue;
using importer_test::TempDir;
using importer_test::Text;

// Stands in for the importer of a later section: one value line per record, stored as a
// row of TAB_CDC keyed by the section name, so a test sees which transaction kept it.
importer::SectionImporter StandIn(const std::string& name) {
  return [name](importer::SectionContext& context) {
    const std::int32_t n = context.beginSection(name);
    for (std::int32_t i = 1; i <= n; ++i) {
      const std::string value = context.reader().readLine();
      context.database().Execute("INSERT INTO TAB_CDC (CDC, DESCRIZIONE) VALUES ('" + name + "', '" + value + "')");
      if (name == "TestataFattAcc") context.state().documentCounter = 42;
      if (name == "RigheFattAcc") context.state().rowCounter = 17;
      context.progressTick();
    }
  };
}

const std::vector<std::string>& ReferenceSections() {
  static const std::vector<std::string> names = {"TabellaAspettoBeni", "BancheAppoggio", "TabellaCausaliTrasporto",
                                                 "CondPag", "TabellaIVA", "TabellaProduttori", "TabellaVettori",
                                                 "TabellaCDC"};
  return names;
}

bool IsReferenceSection(const std::string& name) {
  const auto& r = ReferenceSections();
  return std::find(r.begin(), r.end(), name) != r.end();
}

// The real importers of the reference tables, stand-ins for every later section.
const importer::SectionRegistry& StandInRegistry() {
  static const importer::SectionRegistry registry = [] {
    importer::SectionRegistry r;
    for (const auto& spec : exportfile::catalogue::sections())
      r.add(spec.name,
            IsReferenceSection(spec.name) ? *importer::SectionRegistry::all().find(spec.name) : StandIn(spec.name));
    return r;
  }();
  return registry;
}

// Transaction (1 to 4) that holds a section's records.
int TransactionOf(const std::string& section) {
  const exportfile::catalogue::SectionSpec* spec = exportfile::catalogue::findSection(section);
  return spec == nullptr ? 0 : static_cast<int>(spec->group) + 1;
}

// A file for the stand-in registry: the reference sections empty but for one
// TabellaAspettoBeni row, then one record "x" per later section; at `broken` a wrong
// header line, and nothing after it.
std::string StandInFile(const std::string& appearance, const std::string& broken = "") {
  ExportFileBuilder file(100);
  for (const auto& spec : exportfile::catalogue::sections()) {
    if (spec.name == broken) {
      file.line("Sbagliato");
      break;
    }
    if (spec.name == "TabellaAspettoBeni") file.section(spec.name, {{"7", appearance}});
    else if (IsReferenceSection(spec.name)) file.section(spec.name, {});
    else file.section(spec.name, {{"x"}});
  }
  return file.bytes();
}

std::set<std::string> CdcKeys(const std::string& db) {
  std::set<std::string> keys;
  auto database = importer_test::Connect(db);
  auto rs = database->CreateRecordset(MVDB::FO_RO);
  rs->Open("SELECT CDC FROM TAB_CDC", "", "");
  for (; !rs->IsEOF(); rs->MoveNext()) keys.insert(rs->Field("CDC").AsString());
  rs->Close();
  database->Disconnect();
  return keys;
}

class SingleCompanyRun : public ::testing::Test {
 protected:
  void SetUp() override { importer_test::KaltroDevInstall(dir.path()); }
  std::string db() const { return dir / "Kaltro.fdb"; }
  std::string write(const std::string& bytes, const std::string& name = "export.txt") {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }

  TempDir dir;
  RecordingUi ui;
};

TEST_F(SingleCompanyRun, CompleteFileRunsEverySectionAndDropsTheWorkTable) {
  importer::ImportRun run(ui, importer_test::LocalConnection(), StandInRegistry());
  run.importSingleCompany(write(StandInFile("Sfuso")), db());

  EXPECT_EQ(run.sectionSummaries().size(), exportfile::catalogue::sections().size());
  EXPECT_EQ(Count(db(), "TAB_CDC"), 37);
  EXPECT_EQ(Text(db(), "SELECT DESCRIZIONE FROM TAB_ASPETTO_BENI WHERE ID_RECORD = 7"), "Sfuso");
  EXPECT_FALSE(importer_test::TableExists(db(), "TMP_PRIMANOTA_MOVIMENTI"));
  EXPECT_EQ(sequenceValue(db(), "GEN_TESTATA_DOCUMENTI_ID"), 42);
  EXPECT_EQ(sequenceValue(db(), "GEN_RIGHE_DOCUMENTI_ID"), 17);
  EXPECT_EQ(ui.busyDepth, 0);
  EXPECT_EQ(ui.ranges, std::vector<long>{100});
}

// A structure error rolls back only the open transaction; what the boundaries before it
// committed stays, including the clearing of the first transaction.
TEST_F(SingleCompanyRun, StructureErrorKeepsWhatEarlierTransactionsCommitted) {
  const std::vector<std::string> brokenSections = {"TabellaCDC", "LinkAgentiCliFor", "Magazzino",
                                                   "StampaPersonalizzata2", "TestataFattAcc", "RigheOrdForn",
                                                   "PrimanotaDocumenti", "DatiAzienda"};
  for (const std::string& broken : brokenSections) {
    SCOPED_TRACE(broken);
    TempDir fresh;
    importer_test::KaltroDevInstall(fresh.path());
    const std::string database = fresh / "Kaltro.fdb";
    std::ofstream(fresh / "old.txt", std::ios::binary) << StandInFile("Vecchio");
    std::ofstream(fresh / "new.txt", std::ios::binary) << StandInFile("Nuovo", broken);

    importer::ImportRun first(ui, importer_test::LocalConnection(), StandInRegistry());
    first.importSingleCompany(fresh / "old.txt", database);

    importer::ImportRun second(ui, importer_test::LocalConnection(), StandInRegistry());
    try {
      second.importSingleCompany(fresh / "new.txt", database);
      FAIL() << "no structure error";
    } catch (const exportfile::StructureError& error) {
      EXPECT_EQ(std::string(error.what()), "Errore nella struttura del file da importare: " + broken);
      second.rollbackOpenTransaction();
    }

    const int brokenTransaction = TransactionOf(broken);
    std::set<std::string> expected;
    for (const auto& spec : exportfile::catalogue::sections()) {
      if (IsReferenceSection(spec.name)) continue;
      // Rolled back in the first transaction: the clearing too, so the old run's rows stay.
      if (brokenTransaction == 1 || TransactionOf(spec.name) < brokenTransaction) expected.insert(spec.name);
    }
    EXPECT_EQ(CdcKeys(database), expected);
    EXPECT_EQ(Text(database, "SELECT DESCRIZIONE FROM TAB_ASPETTO_BENI WHERE ID_RECORD = 7"),
              brokenTransaction == 1 ? "Vecchio" : "Nuovo");
    if (brokenTransaction == 4) {
      EXPECT_EQ(sequenceValue(database, "GEN_TESTATA_DOCUMENTI_ID"), 42);
      EXPECT_EQ(sequenceValue(database, "GEN_RIGHE_DOCUMENTI_ID"), 17);
    }
    // Prepared before the run's transaction, so it survives the abort, empty.
    ASSERT_TRUE(importer_test::TableExists(database, "TMP_PRIMANOTA_MOVIMENTI"));
    EXPECT_EQ(Count(database, "TMP_PRIMANOTA_MOVIMENTI"), 0);
  }
}

// A file cut inside its last line hands the section the beginning of a value; when the
// database refuses it (here a key that repeats) before the next read meets the end of the
// data, the error names the cut, with the database's answer as its detail. The same
// records in a file that is not cut give the database's own error.
TEST_F(SingleCompanyRun, FileCutInsideALineIsNamedBeforeTheDatabaseAnswer) {
  ExportFileBuilder file(100);
  for (const auto& spec : exportfile::catalogue::sections()) {
    if (spec.name == "Magazzino") {
      file.section(spec.name, {{"x"}, {"yy"}});  // the stand-in keys both by the section name
      break;
    }
    if (IsReferenceSection(spec.name)) file.section(spec.name, {});
    else file.section(spec.name, {{"x"}});
  }
  const std::string whole = file.bytes();
  const std::string cut = whole.substr(0, whole.size() - 3);  // "yy\r\n" becomes "y"

  importer::ImportRun complete(ui, importer_test::LocalConnection(), StandInRegistry());
  try {
    complete.importSingleCompany(write(whole, "whole.txt"), db());
    FAIL() << "the repeated key was taken";
  } catch (const exportfile::StructureError& error) {
    FAIL() << error.what();
  } catch (const std::exception& error) {
    EXPECT_NE(std::string(error.what()).find("PK_TAB_CDC"), std::string::npos) << error.what();
  }
  complete.rollbackOpenTransaction();

  importer::ImportRun run(ui, importer_test::LocalConnection(), StandInRegistry());
  try {
    run.importSingleCompany(write(cut, "cut.txt"), db());
    FAIL() << "the cut file was taken";
  } catch (const exportfile::StructureError& error) {
    EXPECT_EQ(error.kind(), exportfile::StructureError::Kind::Truncated);
    EXPECT_EQ(error.expectedSection(), "Magazzino");
    const std::string message = error.what();
    EXPECT_EQ(message.rfind("Errore nella struttura del file da importare: il file è troncato", 0), 0u) << message;
    EXPECT_NE(message.find("sezione Magazzino"), std::string::npos) << message;
    EXPECT_NE(message.find("PK_TAB_CDC"), std::string::npos) << message;  // the detail stays
  }
  run.rollbackOpenTransaction();

  // What the report needs: the first transaction committed, the second left open (and
  // rolled back) with the section it stopped in.
  ASSERT_EQ(run.transactions().size(), 2u);
  EXPECT_TRUE(run.transactions()[0].committed);
  EXPECT_EQ(run.transactions()[1].number, importer::RunTransaction::kWarehouse);
  EXPECT_FALSE(run.transactions()[1].committed);
  ASSERT_FALSE(run.sectionSummaries().empty());
  const importer::SectionSummary& last = run.sectionSummaries().back();
  EXPECT_EQ(last.section, "Magazzino");
  EXPECT_EQ(last.recordsInFile, 2);
  EXPECT_EQ(last.transaction, importer::RunTransaction::kWarehouse);
  EXPECT_FALSE(last.committed);
  EXPECT_TRUE(run.sectionSummaries().front().committed);
  EXPECT_EQ(CdcKeys(db()).count("Magazzino"), 0u);
}

// A count line that disagrees with the records of its section is a structure error that
// names the section and the line of its count, raised before the transaction holding
// the section commits: too few records declared (the rest would be read as the next
// section), too many (the next section read as records), and after the last section.
TEST_F(SingleCompanyRun, CountLineThatDisagreesWithItsRecordsStopsBeforeTheCommit) {
  // Stand-ins that take any number of one-line records, each a row of its own.
  static const importer::SectionRegistry registry = [] {
    importer::SectionRegistry r;
    for (const auto& spec : exportfile::catalogue::sections()) {
      if (IsReferenceSection(spec.name)) {
        r.add(spec.name, *importer::SectionRegistry::all().find(spec.name));
        continue;
      }
      const std::string name = spec.name;
      r.add(name, [name](importer::SectionContext& context) {
        const std::int32_t n = context.beginSection(name);
        for (std::int32_t i = 1; i <= n; ++i) {
          const std::string value = context.reader().readLine();
          context.database().Execute("INSERT INTO TAB_CDC (CDC, DESCRIZIONE) VALUES ('" + name + "/" +
                                     std::to_string(i) + "', '" + value + "')");
        }
      });
    }
    return r;
  }();
  const struct {
    const char* section;
    int declared;
    int held;
    const char* says;  // the rest of the message
  } kCases[] = {
      {"LinkAgentiCliFor", 0, 1,
       "ne contiene di più: alla riga @1, dopo quei record, dovrebbe iniziare la sezione Magazzino"},
      {"LinkAgentiCliFor", 2, 1,
       "ne contiene meno: la riga @2, letta come valore di un suo record, è l'intestazione della sezione Magazzino"},
      {"Magazzino", 0, 2,
       "ne contiene di più: alla riga @1, dopo quei record, dovrebbe iniziare la sezione BarcodeMagazzino"},
      {"StampaPersonalizzata2", 1, 3,
       "ne contiene di più: alla riga @2, dopo quei record, dovrebbe iniziare la sezione TestataFattAcc"},
      {"RigheOrdForn", 3, 1,
       "ne contiene meno: la riga @2, letta come valore di un suo record, è l'intestazione della sezione "
       "PrimanotaDocumenti"},
      {"DatiAzienda", 0, 1, "dopo i suoi record il file dovrebbe finire, invece continua alla riga @1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.section) + " " + std::to_string(c.declared) + "/" + std::to_string(c.held));
    TempDir fresh;
    importer_test::KaltroDevInstall(fresh.path());
    const std::string database = fresh / "Kaltro.fdb";
    // The first run leaves "Vecchio"; the second, broken, would write "Nuovo".
    long countLine = 0;
    for (const std::string appearance : {"Vecchio", "Nuovo"}) {
      const bool broken = appearance == "Nuovo";
      ExportFileBuilder file(100);
      for (const auto& spec : exportfile::catalogue::sections()) {
        if (spec.name == "TabellaAspettoBeni") file.section(spec.name, {{"7", appearance}});
        else if (IsReferenceSection(spec.name)) file.section(spec.name, {});
        else if (!broken || spec.name != c.section) file.section(spec.name, {{appearance}});
        else {
          const std::string before = file.bytes();
          countLine = static_cast<long>(std::count(before.begin(), before.end(), '\n')) + 2;
          file.line(spec.name).line(" " + std::to_string(c.declared) + " ");
          for (int i = 0; i < c.held; ++i) file.line(appearance);
        }
      }
      std::ofstream(fresh / "export.txt", std::ios::binary) << file.bytes();
      importer::ImportRun run(ui, importer_test::LocalConnection(), registry);
      if (!broken) {
        run.importSingleCompany(fresh / "export.txt", database);
        continue;
      }
      try {
        run.importSingleCompany(fresh / "export.txt", database);
        ADD_FAILURE() << "no structure error";
      } catch (const exportfile::StructureError& error) {
        EXPECT_EQ(error.kind(), exportfile::StructureError::Kind::WrongCount);
        std::string says = c.says;
        says.replace(says.find('@'), 2, std::to_string(countLine + says[says.find('@') + 1] - '0'));
        EXPECT_EQ(std::string(error.what()), "Errore nella struttura del file da importare: la sezione " +
                                                 std::string(c.section) + " dichiara " + std::to_string(c.declared) +
                                                 " record alla riga " + std::to_string(countLine) + ", ma " + says);
        run.rollbackOpenTransaction();
      }
    }
    // The section's transaction and every later one did not commit; the earlier ones did
    // (and with the first, the clearing: the first run's rows stay).
    const int brokenTransaction = TransactionOf(c.section);
    for (const auto& spec : exportfile::catalogue::sections()) {
      if (IsReferenceSection(spec.name)) continue;
      const std::string where = "TAB_CDC WHERE CDC = '" + spec.name + "/1'";
      if (brokenTransaction == 1) {
        EXPECT_EQ(Text(database, "SELECT DESCRIZIONE FROM " + where), "Vecchio") << spec.name;
      } else if (TransactionOf(spec.name) < brokenTransaction) {
        EXPECT_EQ(Text(database, "SELECT DESCRIZIONE FROM " + where), "Nuovo") << spec.name;
      } else {
        EXPECT_EQ(Count(database, where), 0) << spec.name;
      }
    }
    EXPECT_EQ(Text(database, "SELECT DESCRIZIONE FROM TAB_ASPETTO_BENI WHERE ID_RECORD = 7"),
              brokenTransaction == 1 ? "Vecchio" : "Nuovo");
    EXPECT_EQ(Count(database, "TAB_CDC WHERE CDC = '" + std::string(c.section) + "/2'"), 0);
  }
}

TEST_F(SingleCompanyRun, WorkTableLeftByAnAbortedRunIsEmptiedNotCreatedAgain) {
  importer_test::Execute(db(), "CREATE TABLE TMP_PRIMANOTA_MOVIMENTI ( ID_MOVIMENTO BIGINT NOT NULL, "
                               "LINK_GIORNALE_TESTATA INTEGER )");
  importer_test::Execute(db(), "INSERT INTO TMP_PRIMANOTA_MOVIMENTI VALUES (5, 9)");

  importer::ImportRun aborted(ui, importer_test::LocalConnection(), StandInRegistry());
  EXPECT_THROW(aborted.importSingleCompany(write(StandInFile("x", "TabellaAspettoBeni")), db()),
               exportfile::StructureError);
  aborted.rollbackOpenTransaction();
  ASSERT_TRUE(importer_test::TableExists(db(), "TMP_PRIMANOTA_MOVIMENTI"));
  EXPECT_EQ(Count(db(), "TMP_PRIMANOTA_MOVIMENTI"), 0);

  importer::ImportRun next(ui, importer_test::LocalConnection(), StandInRegistry());
  next.importSingleCompany(write(StandInFile("x"), "next.txt"), db());
  EXPECT_FALSE(importer_test::TableExists(db(), "TMP_PRIMANOTA_MOVIMENTI"));
}

TEST_F(SingleCompanyRun, ClearingOfKaltroOwnImportsOnlyAboveVersion94) {
  for (const auto& [version, rowsLeft] : std::vector<std::pair<int, int>>{{94, 1}, {95, 0}}) {
    SCOPED_TRACE(version);
    TempDir fresh;
    importer_test::KaltroDevInstall(fresh.path(), false, version);
    const std::string database = fresh / "Kaltro.fdb";
    importer_test::Execute(database, "INSERT INTO IMPORTAZIONE_MAGAZZINO (ID, NOME_FILE) VALUES (1, 'listino.csv')");
    std::ofstream(fresh / "e.txt", std::ios::binary) << StandInFile("x");

    importer::ImportRun run(ui, importer_test::LocalConnection(), StandInRegistry());
    run.importSingleCompany(fresh / "e.txt", database);
    EXPECT_EQ(run.state().targetArchiveVersion, version);
    EXPECT_EQ(Count(database, "IMPORTAZIONE_MAGAZZINO"), rowsLeft);
  }
}

TEST(ClearingList, StatementsInOrderWithTheVersionGate) {
  const auto at94 = importer::ClearingStatements(94);
  const auto at95 = importer::ClearingStatements(95);
  ASSERT_EQ(at94.size(), 46u);
  ASSERT_EQ(at95.size(), 47u);
  EXPECT_EQ(at95.front(), "UPDATE CLI_FOR SET ID_AGENTE = NULL WHERE ID_AGENTE IS NOT NULL");
  EXPECT_EQ(at95[11], "DELETE FROM IMPORTAZIONE_MAGAZZINO");
  EXPECT_EQ(at94[11], "DELETE FROM PROGRESSIVI");
  EXPECT_EQ(at95[44], "DELETE FROM TAB_ASPETTO_BENI");
  EXPECT_EQ(at95.back(), "ALTER SEQUENCE GEN_PIANO_CONTI_DESCRIZIONE_ID RESTART WITH 0");
}

// Every statement of the clearing list, as the run must send it, in its order: a
// statement replaced by a repeat of its neighbour leaves a reference or a table as it was.
TEST(ClearingList, EveryStatementIsTheTextItMustRun) {
  const std::vector<std::string> expected = {
      "UPDATE CLI_FOR SET ID_AGENTE = NULL WHERE ID_AGENTE IS NOT NULL",
      "UPDATE DATI_AZIENDA SET MODELLO_FATTURAZIONE = NULL",
      "UPDATE DATI_AZIENDA SET MODELLO_NOTA_ACCREDITO = NULL",
      "UPDATE DATI_AZIENDA SET ID_CONTO_RDA = NULL",
      "UPDATE DATI_AZIENDA SET RC_ID_CONTO = NULL",
      "UPDATE DATI_AZIENDA SET RC_ID_CONTO_CLIENTE = NULL",
      "UPDATE DATI_AZIENDA SET RC_ID_CLI_FOR = NULL",
      "UPDATE DATI_AZIENDA SET RC_ID_CONTO_IVA_VENDITE = NULL",
      "UPDATE DATI_AZIENDA SET COD_IVA_SP_BANC_ESENTI = NULL",
      "UPDATE DATI_AZIENDA SET CONTO_SPESE_BANCARIE = NULL",
      "UPDATE DATI_AZIENDA SET CONTO_SPESE_TRASPORTO = NULL",
      "DELETE FROM IMPORTAZIONE_MAGAZZINO",
      "DELETE FROM PROGRESSIVI",
      "DELETE FROM EMAIL_INVIATE",
      "DELETE FROM AGENTI",
      "DELETE FROM GIORNALE_MAGAZZINO",
      "DELETE FROM LINK_MAGAZZINO_FORNITORI",
      "DELETE FROM MAG_BARCODE",
      "DELETE FROM DISTINTE_MAGAZZINO",
      "DELETE FROM MAGAZZINO",
      "DELETE FROM GIORNALE_TESTATA",
      "DELETE FROM PRIMANOTA_DOCUMENTI",
      "DELETE FROM TESTATA_ORD_FORN",
      "DELETE FROM TESTATA_DOC_GEN1",
      "DELETE FROM TESTATA_PREVENTIVI",
      "DELETE FROM TESTATA_ORD_CLI",
      "DELETE FROM TESTATA_DDT",
      "DELETE FROM TESTATA_FATTURE",
      "DELETE FROM TESTATA_FATT_ACC",
      "DELETE FROM STAMPA_PERSONALIZZATA",
      "DELETE FROM STAMPA_PERSONALIZZATA2",
      "DELETE FROM CLI_FOR",
      "DELETE FROM UTILIZZI_IVA",
      "DELETE FROM MODELLI_TESTATA",
      "DELETE FROM PIANO_CONTI",
      "DELETE FROM ESERCIZI_IVA",
      "DELETE FROM ESERCIZI_CONTABILI",
      "DELETE FROM TAB_CDC",
      "DELETE FROM TAB_VETTORI",
      "DELETE FROM TAB_PRODUTTORI",
      "DELETE FROM TAB_IVA",
      "DELETE FROM TAB_COND_PAG",
      "DELETE FROM TAB_CAUS_TRASPORTO",
      "DELETE FROM TAB_BANCHE",
      "DELETE FROM TAB_ASPETTO_BENI",
      "ALTER SEQUENCE GEN_EMAIL_INVIATE_ID RESTART WITH 0",
      "ALTER SEQUENCE GEN_PIANO_CONTI_DESCRIZIONE_ID RESTART WITH 0",
  };
  EXPECT_EQ(importer::ClearingStatements(95), expected);
  EXPECT_EQ(importer::ClearingStatements(200), expected);
  // Up to version 94 the target has no IMPORTAZIONE_MAGAZZINO: the same list without it.
  std::vector<std::string> upTo94 = expected;
  upTo94.erase(upTo94.begin() + 11);
  EXPECT_EQ(importer::ClearingStatements(94), upTo94);
  EXPECT_EQ(importer::ClearingStatements(1), upTo94);
}

TEST_F(SingleCompanyRun, EmptyFileRestartsEverySequenceWithZero) {
  for (const char* sequence : {"GEN_TAB_BANCHE_ID", "GEN_TESTATA_DOCUMENTI_ID", "GEN_RIGHE_DOCUMENTI_ID"})
    importer_test::Execute(db(), std::string("ALTER SEQUENCE ") + sequence + " RESTART WITH 50");

  ExportFileBuilder file(0);
  file.restOfFileEmpty();
  importer::ImportRun run(ui, importer_test::LocalConnection());
  run.importSingleCompany(write(file.bytes()), db());

  EXPECT_EQ(sequenceValue(db(), "GEN_TAB_BANCHE_ID"), 0);
  EXPECT_EQ(sequenceValue(db(), "GEN_TESTATA_DOCUMENTI_ID"), 0);
  EXPECT_EQ(sequenceValue(db(), "GEN_RIGHE_DOCUMENTI_ID"), 0);
  EXPECT_TRUE(ui.values.empty());  // a total of 0: the gauge never moves
}

// A section without an importer would end the run early and commit a partial import as
// a finished one: a registry that lacks one is refused before any file or database is
// touched, and the program's own registry has them all.
TEST_F(SingleCompanyRun, RegistryWithoutEveryImporterIsRefusedBeforeTheRun) {
  EXPECT_NO_THROW(importer::SectionRegistry::all().requireEverySection());
  EXPECT_TRUE(importer::SectionRegistry::all().missingSections().empty());

  importer::SectionRegistry partial;
  for (const auto& spec : exportfile::catalogue::sections()) {
    if (spec.name != "TabellaIVA" && spec.name != "DatiAzienda") partial.add(spec.name, [](importer::SectionContext&) {});
  }
  EXPECT_EQ(partial.missingSections(), (std::vector<std::string>{"TabellaIVA", "DatiAzienda"}));
  try {
    importer::ImportRun run(ui, importer_test::LocalConnection(), partial);
    FAIL() << "a registry without TabellaIVA was accepted";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("TabellaIVA, DatiAzienda"), std::string::npos) << e.what();
  }
}

TEST_F(SingleCompanyRun, ProgressMovesEveryHundredRecordsWithinTheHeaderTotal) {
  for (const auto& [total, shown] :
       std::vector<std::pair<long, std::vector<long>>>{{250, {100, 200}}, {150, {100}}, {0, {}}}) {
    SCOPED_TRACE(total);
    std::vector<std::vector<std::string>> records;
    for (int i = 1; i <= 250; ++i) records.push_back({std::to_string(i), "a"});
    ExportFileBuilder file(total);
    file.section("TabellaAspettoBeni", records).restOfFileEmpty();
    RecordingUi progress;
    importer::ImportRun run(progress, importer_test::LocalConnection());
    run.importSingleCompany(write(file.bytes()), db());
    EXPECT_EQ(progress.ranges, std::vector<long>{total});
    EXPECT_EQ(progress.values, shown);
    EXPECT_EQ(Count(db(), "TAB_ASPETTO_BENI"), 250);
  }
}

}  // namespace
