// "migra_dunvex verify" end to end: a legacy installation migrated by "migra_dunvex run"
// into a development Kaltro installation, then reconciled by the real program. A clean
// migration agrees; a change made in the target afterwards (by SQL, in a copy of the
// migrated database) is named with its section and key; so is a change made in the
// export file between export and import, which verify never reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/init.h>

#include "exportfile/section_catalogue.h"
#include "migration_check/common/legacy_exports.h"
#include "migration_check/verify/reconciliation.h"
#include "mvdb/database_base.h"
#include "platform/ui_port.h"
#include "run_support.h"
#include "test_support.h"

namespace {

using cli_test::MigraDunvex;
using cli_test::ProgramRun;
using cli_test::Quote;

const char kAgrees[] = "Esito: l'archivio Dunvex e il database Kaltro concordano in ogni sezione confrontata.";

class Folder : public test_support::TempFolder {
 public:
  Folder() : test_support::TempFolder("verify-test") {}
  std::string dir(const std::string& name) const { return *this / name + "/"; }
};

void KaltroDevInstall(const std::string& dir, bool multiCompany) {
  const std::string command = Quote(test_support::environment("PROJECT_SOURCE_DIR") + "/scripts/kaltro-dev-install") +
                              " " + Quote(dir) + (multiCompany ? " --multi-company" : "") + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

ProgramRun Migrate(const Folder& folder, const std::string& legacy, const std::string& kaltro) {
  return MigraDunvex("run " + Quote(legacy) + " " + Quote(kaltro), folder.dir(""));
}

ProgramRun Verify(const Folder& folder, const std::string& legacy, const std::string& kaltro) {
  return MigraDunvex("verify " + Quote(legacy) + " " + Quote(kaltro), folder.dir(""));
}

std::int64_t Scalar(const std::string& databaseFile, const std::string& sql) {
  auto database = test_support::connect(databaseFile);
  const std::int64_t value = database->ExecuteScalar(sql);
  database->Disconnect();
  return value;
}

// The migrated demo installation, made once for every test of the suite.
class MigratedDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new Folder;
    cli_test::DemoArchive(folder_->dir("dunvex"), 300, 0, 3);
    KaltroDevInstall(folder_->dir("kaltro"), false);
    const ProgramRun run = Migrate(*folder_, folder_->dir("dunvex"), folder_->dir("kaltro"));
    ASSERT_EQ(run.exitCode, 0) << run.errors << run.out;
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static Folder* folder_;
};
Folder* MigratedDemo::folder_ = nullptr;

TEST_F(MigratedDemo, CleanMigrationAgreesAndNamesWhatItDoesNotCompare) {
  const ProgramRun verify = Verify(*folder_, folder_->dir("dunvex"), folder_->dir("kaltro"));
  EXPECT_EQ(verify.exitCode, 0) << verify.errors << verify.out;
  EXPECT_NE(verify.out.find(kAgrees), std::string::npos) << verify.out;
  EXPECT_EQ(verify.out.find("DIFFERISCONO"), std::string::npos) << verify.out;
  // What the run transforms by design is compared in its own form or listed.
  for (const char* line : {"  PianoConti -> PIANO_CONTI_DESCRIZIONE (una descrizione per conto ed esercizio): ",
                           "  LinkAgentiCliFor -> CLI_FOR.ID_AGENTE (impostato con UPDATE): ",
                           "  ProgrDocumenti -> PROGRESSIVI (contatori di bolle e fatture ricostruiti dai documenti): ",
                           "  Sequenze riavviate dall'importazione: ", "non confrontato: LINK_GIORNALE_TESTATA: ",
                           "confrontato nella sua forma: ID_MOVIMENTO: "}) {
    EXPECT_NE(verify.out.find(line), std::string::npos) << line << "\n" << verify.out;
  }
}

struct TargetChange {
  const char* name;
  // The SQL, with "{id}" standing for the key of the changed row.
  const char* keyQuery;
  const char* change;
  const char* section;  // the comparison line that must differ
  const char* named;    // the difference line that must appear, "{id}" as above
};

// The lines under a comparison's line (its differences and notes), up to the next comparison.
std::string Block(const std::string& out, const std::string& comparison) {
  const std::size_t start = out.find(comparison);
  if (start == std::string::npos) return {};
  std::size_t end = out.find('\n', start);
  while (end != std::string::npos && out.compare(end, 4, "\n   ") == 0) end = out.find('\n', end + 1);
  return out.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string WithId(std::string text, std::int64_t id) {
  const std::size_t at = text.find("{id}");
  if (at != std::string::npos) text.replace(at, 4, std::to_string(id));
  return text;
}

TEST_F(MigratedDemo, ChangesMadeInTheTargetAreNamedWithSectionAndKey) {
  const TargetChange changes[] = {
      {"changed amount", "SELECT MIN(ID_RIGA_DOCUMENTO) FROM RIGHE_FATTURE",
       "UPDATE RIGHE_FATTURE SET PREZZO = PREZZO + 0.01 WHERE ID_RIGA_DOCUMENTO = {id}",
       "  RigheFatture -> RIGHE_FATTURE: ", "ID_RIGA_DOCUMENTO={id}: PREZZO nell'archivio "},
      {"changed text", "SELECT MAX(ID_CLI_FOR) FROM CLI_FOR",
       "UPDATE CLI_FOR SET RAGIONE_SOCIALE1 = RAGIONE_SOCIALE1 || 'x' WHERE ID_CLI_FOR = {id}",
       "  CliFor -> CLI_FOR: ", "ID_CLI_FOR={id}: RAGIONE_SOCIALE1 nell'archivio "},
      {"deleted row", "SELECT MIN(ID_GIORNALE_MAGAZZINO) FROM GIORNALE_MAGAZZINO",
       "DELETE FROM GIORNALE_MAGAZZINO WHERE ID_GIORNALE_MAGAZZINO = {id}",
       "  GiornaleMagazzino -> GIORNALE_MAGAZZINO: ", "ID_GIORNALE_MAGAZZINO={id}: manca in Kaltro"},
      {"duplicated row", "SELECT MIN(ID) FROM STAMPA_PERSONALIZZATA",
       // An id of its own: one drawn from the sequence would be a second difference.
       "INSERT INTO STAMPA_PERSONALIZZATA (ID, TIPO_DOCUMENTO, TESTATA_RIGHE, NUMERO_ORDINE, DESCRIZIONE, X, Y, X2, "
       "Y2, IN_USO, IN_USO2, INIZIO_FINE, INIZIO_FINE2, LUNG, LUNG2, NUMERICO) SELECT ID + 100000, TIPO_DOCUMENTO, "
       "TESTATA_RIGHE, "
       "NUMERO_ORDINE, DESCRIZIONE, X, Y, X2, Y2, IN_USO, IN_USO2, INIZIO_FINE, INIZIO_FINE2, LUNG, LUNG2, NUMERICO "
       "FROM STAMPA_PERSONALIZZATA WHERE ID = {id}",
       "  StampaPersonalizzata -> STAMPA_PERSONALIZZATA: ", ": riga duplicata in Kaltro (1 in più"},
      {"moved amount", "SELECT MIN(ID_RIGA) FROM GIORNALE_RIGHE WHERE IMPORTO_DARE <> 0",
       "UPDATE GIORNALE_RIGHE SET IMPORTO_AVERE = IMPORTO_DARE, IMPORTO_DARE = IMPORTO_AVERE WHERE ID_RIGA = {id}",
       "  GiornaleRighe -> GIORNALE_RIGHE: ", "ID_RIGA={id}: IMPORTO_DARE nell'archivio "},
      // Cleared by the run before the sections and not set by the company record: NULL.
      {"company value the run clears", "SELECT 0 FROM RDB$DATABASE",
       "UPDATE DATI_AZIENDA SET ID_CONTO_RDA = (SELECT MIN(ID_CONTO) FROM PIANO_CONTI)",
       "  DatiAzienda -> DATI_AZIENDA: ", "ID_CONTO_RDA nell'archivio "},
      {"restarted sequence", "SELECT 0 FROM RDB$DATABASE", "ALTER SEQUENCE GEN_CLI_FOR_ID RESTART WITH 1",
       "  Sequenze riavviate dall'importazione: ", "NOME=\"GEN_CLI_FOR_ID\": VALORE nell'archivio "},
      // The header points at another movement of its own entry: the entry agrees, the
      // link number does not.
      {"journal header linked to another movement of its entry",
       "SELECT MIN(G.ID_TESTATA) FROM GIORNALE_TESTATA G JOIN PRIMANOTA_MOVIMENTI M1 ON M1.ID_MOVIMENTO = "
       "G.ID_MOVIMENTO JOIN PRIMANOTA_MOVIMENTI M2 ON M2.ID_PRIMANOTA = M1.ID_PRIMANOTA AND M2.ID_MOVIMENTO <> "
       "M1.ID_MOVIMENTO",
       "UPDATE GIORNALE_TESTATA G SET G.ID_MOVIMENTO = (SELECT MIN(M2.ID_MOVIMENTO) FROM PRIMANOTA_MOVIMENTI M1 JOIN "
       "PRIMANOTA_MOVIMENTI M2 ON M2.ID_PRIMANOTA = M1.ID_PRIMANOTA AND M2.ID_MOVIMENTO <> M1.ID_MOVIMENTO WHERE "
       "M1.ID_MOVIMENTO = G.ID_MOVIMENTO) WHERE G.ID_TESTATA = {id}",
       "  GiornaleTestata -> GIORNALE_TESTATA.ID_MOVIMENTO (movimento collegato alle testate \"M\"): ",
       "ID_TESTATA={id}: collegamento del movimento nell'archivio "},
      {"series of a counter", "SELECT MIN(ID_PROGRESSIVO) FROM PROGRESSIVI WHERE TIPO_DOCUMENTO NOT IN (3, 4)",
       "UPDATE PROGRESSIVI SET SERIE_NUMERAZIONE = 'Z' WHERE ID_PROGRESSIVO = {id}",
       "  ProgrDocumenti -> PROGRESSIVI: ", "SERIE_NUMERAZIONE=\"Z\""},
      {"row left in a table the run empties", "SELECT 0 FROM RDB$DATABASE",
       "INSERT INTO EMAIL_INVIATE (ID, DESTINATARIO) VALUES (1, 'cliente@example.com')",
       "  Tabelle svuotate dall'importazione: ", "TABELLA=\"EMAIL_INVIATE\": RIGHE nell'archivio 0, in Kaltro 1"},
      {"sequence of an emptied table not restarted", "SELECT 0 FROM RDB$DATABASE",
       "ALTER SEQUENCE GEN_EMAIL_INVIATE_ID RESTART WITH 7", "  Sequenze riavviate dall'importazione: ",
       "NOME=\"GEN_EMAIL_INVIATE_ID\": VALORE nell'archivio 0, in Kaltro 7"},
      // A sequence the table's trigger draws from, left where an earlier run took it.
      {"trigger sequence not restarted", "SELECT 0 FROM RDB$DATABASE",
       "ALTER SEQUENCE GEN_STAMPA_PERSONALIZZATA2_ID RESTART WITH 40",
       "  Sequenze riavviate dall'importazione: ", "NOME=\"GEN_STAMPA_PERSONALIZZATA2_ID\": VALORE nell'archivio "},
  };
  for (const TargetChange& change : changes) {
    SCOPED_TRACE(change.name);
    const std::string kaltro = folder_->dir(std::string("changed ") + change.name);
    std::filesystem::create_directories(kaltro);
    std::filesystem::copy_file(folder_->dir("kaltro") + "Kaltro.fdb", kaltro + "Kaltro.fdb");
    const std::int64_t id = Scalar(kaltro + "Kaltro.fdb", change.keyQuery);
    test_support::execute(kaltro + "Kaltro.fdb", WithId(change.change, id));

    const ProgramRun verify = Verify(*folder_, folder_->dir("dunvex"), kaltro);
    EXPECT_EQ(verify.exitCode, 5) << verify.errors << verify.out;
    const std::size_t section = verify.out.find(change.section);
    ASSERT_NE(section, std::string::npos) << verify.out;
    const std::size_t end = verify.out.find('\n', section);
    EXPECT_NE(verify.out.substr(section, end - section).find(": DIFFERISCONO"), std::string::npos) << verify.out;
    // The difference is named under its own comparison line.
    std::size_t next = end;
    do next = verify.out.find("\n  ", next + 1);
    while (next != std::string::npos && verify.out.compare(next, 4, "\n   ") == 0);
    EXPECT_NE(verify.out.substr(end, next - end).find(WithId(change.named, id)), std::string::npos) << verify.out;
    EXPECT_NE(verify.out.find("Esito: differenze in 1 confronto:"), std::string::npos) << verify.out;
  }
}

TEST_F(MigratedDemo, OneItemGivenADepartmentDoesNotTurnTheDepartmentOptionRound) {
  const std::string kaltro = folder_->dir("one department");
  std::filesystem::create_directories(kaltro);
  std::filesystem::copy_file(folder_->dir("kaltro") + "Kaltro.fdb", kaltro + "Kaltro.fdb");
  // The demo's locations give departments to several items: the option was a real choice.
  const ProgramRun clean = Verify(*folder_, folder_->dir("dunvex"), folder_->dir("kaltro"));
  ASSERT_NE(clean.out.find("Reparti dalla collocazione degli articoli: no (dedotto dal database Kaltro)\n"),
            std::string::npos)
      << clean.out;
  test_support::execute(kaltro + "Kaltro.fdb",
                        "UPDATE MAGAZZINO SET REPARTO = 3, COLLOCAZIONE = '' WHERE CODICE = (SELECT MIN(CODICE) FROM "
                        "MAGAZZINO)");

  const ProgramRun verify = Verify(*folder_, folder_->dir("dunvex"), kaltro);
  EXPECT_EQ(verify.exitCode, 5) << verify.errors << verify.out;
  EXPECT_NE(verify.out.find("Reparti dalla collocazione degli articoli: no (dedotto dal database Kaltro)\n"),
            std::string::npos)
      << verify.out;
  EXPECT_NE(verify.out.find("gli articoli che non seguono questa scelta sono nominati sotto Magazzino -> MAGAZZINO"),
            std::string::npos)
      << verify.out;
  // The changed item alone is named.
  const std::string named = Block(verify.out, "  Magazzino -> MAGAZZINO: ");
  EXPECT_NE(named.find(": DIFFERISCONO\n"), std::string::npos) << verify.out;
  EXPECT_NE(named.find("REPARTO nell'archivio 0, in Kaltro 3"), std::string::npos) << verify.out;
  std::size_t lines = 0;
  for (std::size_t at = named.find("\n      "); at != std::string::npos; at = named.find("\n      ", at + 1))
    lines += named.compare(at + 7, 14, "non confrontat") != 0 && named.compare(at + 7, 12, "confrontato ") != 0;
  EXPECT_EQ(lines, 1u) << named;
}

TEST_F(MigratedDemo, TheArchiveVersionItUsedIsShownAndWhatItsGatesLeaveOutIsCompared) {
  const std::string kaltro = folder_->dir("older version");
  std::filesystem::create_directories(kaltro);
  std::filesystem::copy_file(folder_->dir("kaltro") + "Kaltro.fdb", kaltro + "Kaltro.fdb");
  const ProgramRun clean = Verify(*folder_, folder_->dir("dunvex"), folder_->dir("kaltro"));
  EXPECT_NE(clean.out.find("Versione degli archivi Kaltro: 141 "), std::string::npos) << clean.out;

  // A version the migration did not run with: the columns the import sets only above it
  // would be NULL, the table it empties only above it would not be looked at.
  test_support::execute(kaltro + "Kaltro.fdb", "UPDATE MVER00 SET VERSIONE_ARCHIVI = 90");
  const ProgramRun verify = Verify(*folder_, folder_->dir("dunvex"), kaltro);
  EXPECT_EQ(verify.exitCode, 5) << verify.errors << verify.out;
  EXPECT_NE(verify.out.find("Versione degli archivi Kaltro: 90 "), std::string::npos) << verify.out;
  for (const char* said :
       {": PERSONA_FISICA nell'archivio NULL, in Kaltro \"T\"",
        "confrontato nella sua forma: PERSONA_FISICA: NULL, l'importazione non la imposta (con la versione degli "
        "archivi 90 l'importazione non la imposta, lo fa oltre la versione 132)",
        "non confrontato: CDF_CODICE_CARICA_DICHIARANTE: con la versione degli archivi 90 l'importazione non la "
        "imposta",
        "non confrontato: IMPORTAZIONE_MAGAZZINO: con la versione degli archivi 90 l'importazione non la svuota"}) {
    EXPECT_NE(verify.out.find(said), std::string::npos) << said << "\n" << verify.out;
  }
}

// The export file between export and import: one value altered, or a memo given a line
// equal to the end-of-memo marker (the reader ends the memo there and every later value
// of the record, and of the next one up to its memo, lands one field over). The import
// takes the file as it is; verify reads the archive, not the file, and names it.
struct FileChange {
  const char* name;
  const char* section;
  std::size_t line;                   // of the first record, 0-based
  std::vector<std::string> inserted;  // before that line; empty: the line gets "x" appended
  const char* comparison;
  std::size_t keyLine;  // of the first record: its key
  const char* keyColumn;
  bool quotedKey;
};

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  return lines;
}

// The first line of the first record of a section (its header is the section's name,
// followed by a count line " N ").
std::size_t FirstRecord(const std::vector<std::string>& lines, const std::string& section) {
  for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
    const std::string& count = lines[i + 1];
    if (lines[i] == section && count.size() > 2 && count.front() == ' ' && count.back() == ' ') return i + 2;
  }
  return lines.size();
}

TEST_F(MigratedDemo, AChangeOfTheExportFileBetweenExportAndImportIsNamed) {
  // The end-of-memo marker as the file holds it (Windows-1252: the pound sign is 0xA3).
  const std::string marker = "@#\xA3$%&/()=?<>FINE MEMO@#\xA3$%&/()=?<>";
  const FileChange changes[] = {
      {"one value altered", "TabellaIVA", 1, {}, "  TabellaIVA -> TAB_IVA: ", 0, "ID_TAB_IVA", false},
      // Magazzino: Note, the memo, is line 15 of a record, its key (codice) line 1.
      {"memo holding the end-of-memo marker",
       "Magazzino",
       15,
       {marker, "seconda riga della nota"},
       "  Magazzino -> MAGAZZINO: ",
       1,
       "CODICE",
       true},
  };
  const std::string exported = folder_->dir("") + "esportazione.txt";
  const ProgramRun exportRun =
      MigraDunvex("export " + Quote(folder_->dir("dunvex")) + " " + Quote(exported), folder_->dir(""));
  ASSERT_EQ(exportRun.exitCode, 0) << exportRun.errors << exportRun.out;
  const std::vector<std::string> original = SplitLines(test_support::readFile(exported));

  for (const FileChange& change : changes) {
    SCOPED_TRACE(change.name);
    std::vector<std::string> lines = original;
    const std::size_t first = FirstRecord(lines, change.section);
    ASSERT_LT(first + change.line, lines.size());
    const std::string key = lines[first + change.keyLine];
    if (change.inserted.empty()) lines[first + change.line] += "x";
    else
      lines.insert(lines.begin() + static_cast<long>(first + change.line), change.inserted.begin(),
                   change.inserted.end());
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    const std::string file = folder_->dir("") + "cambiato " + change.name + ".txt";
    test_support::writeFile(file, bytes);

    const std::string kaltro = folder_->dir(std::string("file ") + change.name);
    KaltroDevInstall(kaltro, false);
    const ProgramRun import = MigraDunvex("import " + Quote(kaltro) + " " + Quote(file), folder_->dir(""));
    ASSERT_EQ(import.exitCode, 0) << import.errors << import.out;

    const ProgramRun verify = Verify(*folder_, folder_->dir("dunvex"), kaltro);
    EXPECT_EQ(verify.exitCode, 5) << verify.errors << verify.out;
    const std::string block = Block(verify.out, change.comparison);
    EXPECT_NE(block.find(": DIFFERISCONO\n"), std::string::npos) << verify.out;
    const std::string named = std::string(change.keyColumn) + "=" + (change.quotedKey ? "\"" + key + "\"" : key) + ": ";
    EXPECT_NE(block.find("\n      " + named), std::string::npos) << named << "\n" << verify.out;
  }
}

TEST_F(MigratedDemo, ColumnWithADefaultIsComparedOnlyWhereTheImportAlwaysSetsIt) {
  const std::string kaltro = folder_->dir("with defaults");
  std::filesystem::create_directories(kaltro);
  std::filesystem::copy_file(folder_->dir("kaltro") + "Kaltro.fdb", kaltro + "Kaltro.fdb");
  // ID_AGENTE may be left unset by the import (integer or NULL), DESCRIZIONE never is.
  test_support::execute(kaltro + "Kaltro.fdb", "ALTER TABLE TESTATA_FATTURE ALTER COLUMN ID_AGENTE SET DEFAULT 7");
  test_support::execute(kaltro + "Kaltro.fdb", "ALTER TABLE TAB_IVA ALTER COLUMN DESCRIZIONE SET DEFAULT 'x'");

  const ProgramRun verify = Verify(*folder_, folder_->dir("dunvex"), kaltro);
  EXPECT_EQ(verify.exitCode, 0) << verify.errors << verify.out;
  EXPECT_NE(verify.out.find("non confrontato: ID_AGENTE: ha un valore predefinito"), std::string::npos) << verify.out;
  EXPECT_EQ(verify.out.find("non confrontato: DESCRIZIONE: ha un valore predefinito"), std::string::npos) << verify.out;
}

// verify only reads: not a byte of the Kaltro folder changes, and a read-only folder is
// reconciled as a writable one.
TEST_F(MigratedDemo, LeavesTheKaltroFolderAsItWasAndWorksOnAReadOnlyOne) {
  const auto before = cli_test::FolderFiles(folder_->dir("kaltro"));
  const ProgramRun verify = Verify(*folder_, folder_->dir("dunvex"), folder_->dir("kaltro"));
  EXPECT_EQ(verify.exitCode, 0) << verify.errors << verify.out;
  EXPECT_TRUE(cli_test::FolderFiles(folder_->dir("kaltro")) == before) << "verify changed the Kaltro folder";

  ProgramRun readOnly;
  std::string reason;
  if (!cli_test::MigraDunvexOnReadOnlyFolder(
          folder_->dir("kaltro"), "verify " + Quote(folder_->dir("dunvex")) + " " + Quote(folder_->dir("kaltro")),
          folder_->dir(""), readOnly, reason))
    GTEST_SKIP() << reason;
  EXPECT_EQ(readOnly.exitCode, 0) << readOnly.errors << readOnly.out;
  EXPECT_NE(readOnly.out.find(kAgrees), std::string::npos) << readOnly.out;
  EXPECT_TRUE(cli_test::FolderFiles(folder_->dir("kaltro")) == before) << "verify changed the Kaltro folder";
}

// The archive side read while the import writes the target ("migra_dunvex run" reads it
// so): the reconciliation then says what it says reading the archive itself, whether the
// target changed in between in a row (the reading is used) or in its archive version (the
// plan read with it no longer fits: the reading is set aside), or not at all. With the
// import's commits told, the committed tables are read too, before the change: a table
// changed after that reading is read again, and named as differing.
TEST_F(MigratedDemo, ArchiveReadAheadGivesTheReportOfTheReconciliationAlone) {
  wxInitializer toolkit;
  setenv("KALTRO_CONFIG_FILE", (folder_->dir("") + "kaltro.ini").c_str(), 1);
  const char* const changedRow =
      "UPDATE RIGHE_FATTURE SET PREZZO = PREZZO + 0.01 WHERE ID_RIGA_DOCUMENTO = "
      "(SELECT MIN(ID_RIGA_DOCUMENTO) FROM RIGHE_FATTURE)";
  const struct {
    const char* name;
    bool commitsTold;    // every section told as committed, and read, before the change
    const char* change;  // made after the reading ahead began, "" for none
    bool agrees;
    int companiesUsed;
  } cases[] = {
      {"nothing changed", false, "", true, 1},
      {"a row changed", false, changedRow, false, 1},
      {"another archive version", false, "UPDATE MVER00 SET VERSIONE_ARCHIVI = 90", false, 0},
      {"committed tables read, nothing changed", true, "", true, 1},
      {"committed tables read, then a row changed", true, changedRow, false, 1},
      {"committed tables read, then a row deleted", true,
       "DELETE FROM TAB_ASPETTO_BENI WHERE ID_RECORD = (SELECT MAX(ID_RECORD) FROM TAB_ASPETTO_BENI)", false, 1},
      {"committed tables read, then a row changed back and forth", true,
       "EXECUTE BLOCK AS BEGIN UPDATE TAB_ASPETTO_BENI SET DESCRIZIONE = DESCRIZIONE || 'x'; "
       "UPDATE TAB_ASPETTO_BENI SET DESCRIZIONE = SUBSTRING(DESCRIZIONE FROM 1 FOR CHAR_LENGTH(DESCRIZIONE) - 1); END",
       true, 1},
  };
  std::vector<std::string> everySection;
  for (const auto& section : exportfile::catalogue::sections()) everySection.push_back(section.name);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string kaltro = folder_->dir(std::string("ahead ") + c.name);
    std::filesystem::create_directories(kaltro);
    std::filesystem::copy_file(folder_->dir("kaltro") + "Kaltro.fdb", kaltro + "Kaltro.fdb");
    migration_check::VerifyRequest request;
    request.legacyFolder = folder_->dir("dunvex");
    request.kaltroFolder = kaltro;
    request.departmentFromLocation = false;  // as the suite's run was told
    request.multiCompanyRequest = false;
    request.readTargetInPlace = c.commitsTold;  // as "run" reads after its own embedded import
    platform::SilentUiPort ui;
    int alongside = 0;
    migration_check::VerifyResult withAhead;
    {
      migration_check::ArchiveReadAhead ahead(
          request, migration_check::findLegacyArchives(request.legacyFolder, false), [&] { ++alongside; });
      if (c.commitsTold) {
        ahead.committed(kaltro + "Kaltro.fdb", everySection);
        ahead.readCommitted();
      }
      if (*c.change) test_support::execute(kaltro + "Kaltro.fdb", c.change);
      withAhead = migration_check::runReconciliation(request, ui, &ahead);
      EXPECT_EQ(ahead.companiesUsed(), c.companiesUsed);
      if (c.commitsTold) {
        // Every comparison but the few read with the archive or through more than one
        // table; one fewer when a table changed after its reading.
        EXPECT_GT(ahead.comparisonsTakenFromCommits(), 30);
      } else {
        EXPECT_EQ(ahead.comparisonsTakenFromCommits(), 0);
      }
    }
    const migration_check::VerifyResult alone = migration_check::runReconciliation(request, ui);
    EXPECT_EQ(alongside, 1);
    EXPECT_EQ(withAhead.agrees, c.agrees) << withAhead.report;
    EXPECT_EQ(withAhead.couldNotRun, false) << withAhead.report;
    EXPECT_EQ(withAhead.report, alone.report);
  }
}

TEST_F(MigratedDemo, RefusalsAndUsage) {
  std::filesystem::create_directories(folder_->dir("garbage"));
  test_support::writeFile(folder_->dir("garbage") + "Kaltro.fdb", std::string(64 * 1024, 'x'));
  std::filesystem::create_directories(folder_->dir("damaged"));
  test_support::writeFile(folder_->dir("damaged") + "Dunvex.mdb", std::string(64 * 1024, 'x'));
  const struct {
    const char* name;
    std::string arguments;
    int exitCode;
    const char* said;
  } cases[] = {
      {"no Kaltro database", Quote(folder_->dir("dunvex")) + " " + Quote(folder_->dir("nothing")), 3, "non esiste"},
      {"no legacy folder", Quote(folder_->dir("missing")) + " " + Quote(folder_->dir("kaltro")), 4,
       "La cartella specificata non esiste"},
      {"Kaltro database that is no database", Quote(folder_->dir("dunvex")) + " " + Quote(folder_->dir("garbage")), 3,
       "Impossibile leggere il database Kaltro"},
      {"damaged legacy archive", Quote(folder_->dir("damaged")) + " " + Quote(folder_->dir("kaltro")), 4,
       "Impossibile leggere l'archivio"},
      {"one folder only", Quote(folder_->dir("dunvex")), 2, ""},
      {"unknown option", Quote(folder_->dir("dunvex")) + " " + Quote(folder_->dir("kaltro")) + " --nope", 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun verify = MigraDunvex("verify " + c.arguments, folder_->dir(""));
    EXPECT_EQ(verify.exitCode, c.exitCode) << verify.errors << verify.out;
    EXPECT_NE((verify.out + verify.errors).find(c.said), std::string::npos) << verify.out << verify.errors;
  }
}

TEST(MigraDunvexVerify, TheE2eFixtureAgreesAfterItsMigration) {
  Folder folder;
  std::filesystem::create_directories(folder.dir("dunvex"));
  test_support::writeArchive(
      folder.dir("dunvex") + "Dunvex.mdb",
      test_support::readFile(test_support::environment("PROJECT_SOURCE_DIR") + "/tests/e2e/e2e_archive.sql"));
  KaltroDevInstall(folder.dir("kaltro"), false);
  const ProgramRun run = Migrate(folder, folder.dir("dunvex"), folder.dir("kaltro"));
  ASSERT_EQ(run.exitCode, 0) << run.errors << run.out;
  const ProgramRun verify = Verify(folder, folder.dir("dunvex"), folder.dir("kaltro"));
  EXPECT_EQ(verify.exitCode, 0) << verify.errors << verify.out;
  EXPECT_NE(verify.out.find(kAgrees), std::string::npos) << verify.out;
}

TEST(MigraDunvexVerify, MultiCompanyInstallationIsReconciledCompanyByCompany) {
  Folder folder;
  cli_test::DemoArchive(folder.dir("dunvex"), 120, 2, 5);
  KaltroDevInstall(folder.dir("kaltro"), true);
  const ProgramRun run = Migrate(folder, folder.dir("dunvex"), folder.dir("kaltro"));
  ASSERT_EQ(run.exitCode, 0) << run.errors << run.out;

  const auto before = cli_test::FolderFiles(folder.dir("kaltro"));
  const ProgramRun clean = Verify(folder, folder.dir("dunvex"), folder.dir("kaltro"));
  EXPECT_EQ(clean.exitCode, 0) << clean.errors << clean.out;
  EXPECT_TRUE(cli_test::FolderFiles(folder.dir("kaltro")) == before) << "verify changed the Kaltro folder";
  const std::size_t first = clean.out.find("Azienda: 001\nDatabase: " + folder.dir("kaltro") + "Kaltro_001.fdb\n");
  const std::size_t second = clean.out.find("Azienda: 002\nDatabase: " + folder.dir("kaltro") + "Kaltro_002.fdb\n");
  EXPECT_NE(first, std::string::npos) << clean.out;
  EXPECT_NE(second, std::string::npos) << clean.out;
  EXPECT_LT(first, second);

  // A row deleted in the second company shows in its block only.
  const std::string second_db = folder.dir("kaltro") + "Kaltro_002.fdb";
  const std::int64_t id = Scalar(second_db, "SELECT MIN(ID_TAB_IVA) FROM TAB_IVA");
  test_support::execute(second_db, "DELETE FROM TAB_IVA WHERE ID_TAB_IVA = " + std::to_string(id));
  const ProgramRun changed = Verify(folder, folder.dir("dunvex"), folder.dir("kaltro"));
  EXPECT_EQ(changed.exitCode, 5) << changed.errors << changed.out;
  const std::size_t block = changed.out.find("Azienda: 002\n");
  const std::size_t named = changed.out.find("ID_TAB_IVA=" + std::to_string(id) + ": manca in Kaltro");
  EXPECT_NE(named, std::string::npos) << changed.out;
  EXPECT_GT(named, block);
  EXPECT_NE(changed.out.find("Esito: differenze in 1 confronto:\n  002: TabellaIVA -> TAB_IVA"), std::string::npos)
      << changed.out;
}

TEST(MigraDunvexVerify, DepartmentsTakenFromLocationsAreRecognisedInTheTarget) {
  Folder folder;
  cli_test::DemoArchive(folder.dir("dunvex"), 150, 0, 4);
  KaltroDevInstall(folder.dir("kaltro"), false);
  const ProgramRun run = MigraDunvex(
      "run " + Quote(folder.dir("dunvex")) + " " + Quote(folder.dir("kaltro")) + " --department-from-location",
      folder.dir(""));
  ASSERT_EQ(run.exitCode, 0) << run.errors << run.out;
  ASSERT_GT(Scalar(folder.dir("kaltro") + "Kaltro.fdb", "SELECT COUNT(*) FROM MAGAZZINO WHERE REPARTO <> 0"), 0);

  const ProgramRun decided = Verify(folder, folder.dir("dunvex"), folder.dir("kaltro"));
  EXPECT_EQ(decided.exitCode, 0) << decided.errors << decided.out;
  EXPECT_NE(decided.out.find("Reparti dalla collocazione degli articoli: sì (dedotto dal database Kaltro)\n"),
            std::string::npos)
      << decided.out;
  const ProgramRun told = MigraDunvex(
      "verify " + Quote(folder.dir("dunvex")) + " " + Quote(folder.dir("kaltro")) + " --department-from-location",
      folder.dir(""));
  EXPECT_EQ(told.exitCode, 0) << told.errors << told.out;
  EXPECT_NE(told.out.find("Reparti dalla collocazione degli articoli: sì\n"), std::string::npos) << told.out;
}

}  // namespace
