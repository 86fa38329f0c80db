// "migra_dunvex check" predicts what "migra_dunvex run" does: for a table of archives,
// each broken in one known way (and one with several problems), the check's exit code is
// the run's, its report names the record(s), and the Kaltro folder is byte-identical
// after the check. A clean archive checks 0 and migrates 0.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "run_support.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using cli_test::MigraDunvex;
using cli_test::Quote;

std::string BaseSql() {
  return test_support::readFile(test_support::environment("PROJECT_SOURCE_DIR") + "/tests/e2e/e2e_archive.sql");
}

// Every file of the folder (recursively) with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[entry.path().string()] = test_support::readFile(entry.path().string());
  }
  return files;
}

// "migra_dunvex COMMAND DIR/dunvex DIR/kaltro", its temporary files in DIR.
cli_test::ProgramRun OnInstallation(const std::string& command, const test_support::TempFolder& dir) {
  return MigraDunvex(command + " " + Quote(dir / "dunvex") + " " + Quote(dir / "kaltro"), dir.path() + "/");
}

// The check of the installation in DIR; a Kaltro folder it changed fails the test.
cli_test::ProgramRun CheckLeavingKaltroAsItWas(const test_support::TempFolder& dir) {
  const auto before = Snapshot(dir / "kaltro");
  cli_test::ProgramRun check = OnInstallation("check", dir);
  EXPECT_EQ(Snapshot(dir / "kaltro"), before) << "the check changed the Kaltro folder";
  return check;
}

void InstallKaltro(const std::string& folder, bool multiCompany) {
  std::string command =
      Quote(test_support::environment("PROJECT_SOURCE_DIR") + "/scripts/kaltro-dev-install") + " " + Quote(folder);
  if (multiCompany) command += " --multi-company";
  command += " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

struct BrokenArchive {
  const char* name;
  const char* sql;                 // run after the e2e fixture
  int exitCode;                    // what check predicts and run ends with
  std::vector<const char*> named;  // texts the check's report must hold
  const char* options = "";        // given to both check and run
};

const BrokenArchive kArchives[] = {
    // The fixture's own changes: a reference to a payment condition CondPag lacks, an
    // agent without its customer row, the layout rows Kaltro sets itself.
    {"clean",
     "",
     0,
     {"Esito previsto: la migrazione può terminare (codice 0).",
      "Riferimenti a condizioni di pagamento non esportate (diventano vuoti): 3 (CliFor 11 idCondPag = 7;",
      "Agenti senza la loro anagrafica cliente/fornitore (non esportati): 1 (Agenti 40)",
      "Clienti con un agente non esportato (non collegati all'agente): 1 (CliFor 12 (agente 40))",
      "Righe di stampa personalizzata lasciate fuori (Kaltro le imposta da sé): 4",
      "Prova di importazione in una copia privata di Kaltro: riuscita."}},
    {"layout code outside the table",
     "INSERT INTO StampaPersonalizzata (idRecord, TipoDocumento, TestataRighe, NumeroOrdine) VALUES (900, 'xx', 'T', "
     "1);",
     3,
     {"sezione StampaPersonalizzata", "valore \"xx\"", "ConvertiTipoDocumento"}},
    {"counter code in lower case",
     "INSERT INTO ProgrDocumenti VALUES (2026, 'oc', 5);",
     3,
     {"sezione ProgrDocumenti", "valore \"oc\""}},
    {"decimal VAT progressive",
     "UPDATE PrimanotaDocumenti SET ProgrIVA = 12.5 WHERE idPrimanota = 1;",
     3,
     {"Progressivi IVA con decimali", "sezione PrimanotaDocumenti, chiave 1, valore \"12.5\""}},
    {"two company rows",
     "INSERT INTO DatiAzienda SELECT * FROM DatiAzienda;",
     3,
     {"sezione DatiAzienda", "valore \"2 righe\""}},
    {"delivery note without a year",
     "UPDATE TestataBolle SET Anno = NULL WHERE idDocumento = 203;",
     3,
     {"Bolle o fatture senza anno", "sezione TestataBolle, chiave 203"}},
    {"year of delivery notes without numbers",
     "INSERT INTO TestataBolle (idDocumento, idCliFor, Numero, Anno) VALUES (250, 2, NULL, 2030);",
     3,
     {"sezione TestataBolle, chiave anno 2030"}},
    {"journal movement not exported",
     "UPDATE PrimanotaDocumenti SET idCliFor = NULL, TipoIva = 'V' WHERE idPrimanota = 1;",
     3,
     {"senza il loro movimento", "sezione GiornaleTestata, chiave 301"}},
    {"payment condition id out of range",
     "INSERT INTO CondPag (idCondPag, Descrizione) VALUES (40000, 'Troppo');",
     4,
     {"sezione CondPag, chiave 40000"}},
    {"payment condition out of range and records behind it",
     "INSERT INTO CondPag (idCondPag, Descrizione) VALUES (40000, 'Troppo');"
     "INSERT INTO ProgrDocumenti VALUES (2026, 'oc', 5);",
     4,
     {"sezione CondPag, chiave 40000", "Overflow: Codice di condizione di pagamento fuori intervallo: 40000",
      "valore \"oc\""}},
    {"more than 1000 payment conditions",
     "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 1100) "
     "INSERT INTO CondPag (idCondPag, Descrizione) SELECT i, 'Condizione' FROM n;",
     4, {"Troppe condizioni di pagamento", "valore \"1004 condizioni di pagamento\""}},
    {"two pre-checks fail",
     "INSERT INTO LinkMagazzinoFornitori VALUES (6, 11, 'A001', 0, 0, 0, 'D', 'N', NULL, NULL);"
     "UPDATE GiornaleTestata SET LinkPrimanotaMovimenti = 99 WHERE idTestata = 301;",
     4,
     {"A001", "301"}},
    {"model row without its model (only the target tells)",
     "INSERT INTO ModelliRighe VALUES (9, 77, '60', 3, NULL, 'A');",
     3,
     {"Prova di importazione in una copia privata di Kaltro: rifiutata"}},
    {"characters Windows-1252 cannot hold",
     "UPDATE CliFor SET RagioneSociale1 = 'Łódź' WHERE idCliFor = 2;",
     0,
     {"Caratteri non rappresentabili in Windows-1252 scritti come \"?\": 2 (CliFor 2 RagioneSociale1)"}},
    // The file cannot carry such a note: the extraction refuses the archive. The reader
    // ends a line at CR, LF or CR LF, and the check looks for the line the same way.
    {"note holding the end-of-memo line",
     "UPDATE CliFor SET Note = 'a' || char(13, 10) || '@#£$%&/()=?<>FINE MEMO@#£$%&/()=?<>' || char(13, 10) || 'b' "
     "WHERE idCliFor = 2;",
     4,
     {"Note che contengono la riga di fine nota", "sezione CliFor, chiave 2 (campo Note)",
      "in Dunvex togliere quella riga dalla nota indicata", "Esito previsto: l'estrazione sarà rifiutata (codice 4)."}},
    {"note holding the end-of-memo line before CR CR LF",
     "UPDATE CliFor SET Note = 'a' || char(13, 10) || '@#£$%&/()=?<>FINE MEMO@#£$%&/()=?<>' || char(13, 13, 10) || "
     "'b' WHERE idCliFor = 2;",
     4,
     {"sezione CliFor, chiave 2 (campo Note)"}},
    {"note holding the end-of-memo line between lone CRs",
     "UPDATE Magazzino SET Note = 'a' || char(13) || '@#£$%&/()=?<>FINE MEMO@#£$%&/()=?<>' || char(13) || 'b' "
     "WHERE codice = 'A001';",
     4,
     {"sezione Magazzino, chiave A001 (campo Note)"}},
    // Numbers an integer column cannot hold stop the import; they were stored as 1, 1
    // and 2147483647.
    {"VAT progressive with an exponent",
     "UPDATE PrimanotaDocumenti SET ProgrIVA = 1e15 WHERE idPrimanota = 1;",
     3,
     {"Numeri che Kaltro non può memorizzare senza cambiarli",
      "sezione PrimanotaDocumenti, chiave 1 (campo ProgrIVA), valore \"1E+15\""}},
    {"VAT progressive below one",
     "UPDATE PrimanotaDocumenti SET ProgrIVA = 1e-5 WHERE idPrimanota = 1;",
     3,
     {"sezione PrimanotaDocumenti, chiave 1 (campo ProgrIVA), valore \"1E-05\""}},
    // The largest double: the engine refuses the 16-digit text the database layer makes
    // of it. It was stored as 0.
    {"quantity at the largest double",
     "UPDATE Magazzino SET Giacenza = 1.7976931348623157e308 WHERE codice = 'A001';",
     3,
     {"sezione Magazzino, chiave A001 (campo Giacenza), valore \"1.7976931348623157E+308\""}},
    {"VAT progressive beyond 32 bits",
     "UPDATE PrimanotaDocumenti SET ProgrIVA = 3e9 WHERE idPrimanota = 1;",
     3,
     {"sezione PrimanotaDocumenti, chiave 1 (campo ProgrIVA), valore \"3000000000\""}},
    {"departments from locations",
     "",
     0,
     {"Reparti presi dalla collocazione degli articoli: 1 (Magazzino A001 → reparto 7)"},
     " --department-from-location"},
    {"several problems",
     "INSERT INTO ProgrDocumenti VALUES (2026, 'oc', 5);"
     "UPDATE PrimanotaDocumenti SET ProgrIVA = 12.5 WHERE idPrimanota = 1;"
     "UPDATE TestataBolle SET Anno = NULL WHERE idDocumento = 203;",
     3,
     {"valore \"oc\"", "valore \"12.5\"", "sezione TestataBolle, chiave 203"}},
};

class CheckPredictsRun : public ::testing::TestWithParam<BrokenArchive> {};

TEST_P(CheckPredictsRun, SameExitCodeRecordsNamedTargetUntouched) {
  const BrokenArchive& broken = GetParam();
  test_support::TempFolder dir("preflight-test");
  fs::create_directories(dir / "dunvex");
  test_support::writeArchive(dir / "dunvex/Dunvex.mdb", BaseSql() + "\n" + broken.sql);
  InstallKaltro(dir / "kaltro", false);
  const std::string scratch = dir.path() + "/";

  const auto before = Snapshot(dir / "kaltro");
  const auto legacyBefore = Snapshot(dir / "dunvex");
  const cli_test::ProgramRun check =
      MigraDunvex("check " + Quote(dir / "dunvex") + " " + Quote(dir / "kaltro") + broken.options, scratch);
  EXPECT_EQ(Snapshot(dir / "kaltro"), before) << "the check changed the Kaltro folder";
  EXPECT_EQ(Snapshot(dir / "dunvex"), legacyBefore) << "the check changed the legacy folder";
  EXPECT_EQ(check.exitCode, broken.exitCode) << check.out << check.errors;
  for (const char* text : broken.named) EXPECT_NE(check.out.find(text), std::string::npos) << text << "\n" << check.out;

  // Without a target: the archive scan alone (the trial is the only way to see what the
  // target refuses, so that row is left out here).
  if (std::string(broken.name).find("only the target") == std::string::npos) {
    const cli_test::ProgramRun scan = MigraDunvex("check " + Quote(dir / "dunvex") + broken.options, scratch);
    EXPECT_EQ(scan.exitCode, broken.exitCode) << scan.out;
  }

  // The prediction against the migration itself, without its own check: the run meets the
  // problems where the extraction and the import reach them.
  fs::copy(dir / "kaltro", dir / "kaltro-unchecked", fs::copy_options::recursive);
  const cli_test::ProgramRun unchecked = MigraDunvex(
      "run " + Quote(dir / "dunvex") + " " + Quote(dir / "kaltro-unchecked") + broken.options + " --no-check", scratch);
  EXPECT_EQ(unchecked.exitCode, broken.exitCode) << unchecked.out << unchecked.errors;

  // With its check, the run ends with the same code; what the archive scan predicts stops
  // it before anything is written, with the check's list.
  const cli_test::ProgramRun run =
      MigraDunvex("run " + Quote(dir / "dunvex") + " " + Quote(dir / "kaltro") + broken.options, scratch);
  EXPECT_EQ(run.exitCode, broken.exitCode) << run.out << run.errors;
  if (broken.exitCode != 0 && std::string(broken.name).find("only the target") == std::string::npos) {
    EXPECT_EQ(Snapshot(dir / "kaltro"), before) << "a run stopped by its check changed the Kaltro folder";
    for (const char* text : broken.named) EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
  }
}

INSTANTIATE_TEST_SUITE_P(BrokenArchives, CheckPredictsRun, ::testing::ValuesIn(kArchives),
                         [](const ::testing::TestParamInfo<BrokenArchive>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c) name += std::isalnum(*c) ? *c : '_';
                           return name;
                         });

TEST(CheckMultiCompany, ProblemInTheSecondCompany) {
  test_support::TempFolder dir("preflight-test");
  fs::create_directories(dir / "dunvex/AZ_001");
  fs::create_directories(dir / "dunvex/AZ_002");
  test_support::writeArchive(dir / "dunvex/AZ_001/Dunvex.mdb", BaseSql());
  test_support::writeArchive(dir / "dunvex/AZ_002/Dunvex.mdb",
                             BaseSql() + "\nUPDATE PrimanotaDocumenti SET ProgrIVA = 12.5 WHERE idPrimanota = 1;");
  InstallKaltro(dir / "kaltro", true);

  const cli_test::ProgramRun check = CheckLeavingKaltroAsItWas(dir);
  EXPECT_EQ(check.exitCode, 3) << check.out << check.errors;
  const std::size_t first = check.out.find("Azienda: 001");
  const std::size_t second = check.out.find("Azienda: 002");
  const std::size_t problem = check.out.find("valore \"12.5\"");
  ASSERT_NE(first, std::string::npos) << check.out;
  ASSERT_NE(second, std::string::npos) << check.out;
  EXPECT_GT(problem, second) << check.out;

  const cli_test::ProgramRun run = OnInstallation("run", dir);
  EXPECT_EQ(run.exitCode, 3) << run.out << run.errors;
}

TEST(CheckMultiCompany, CleanCompaniesCheckAndMigrate) {
  test_support::TempFolder dir("preflight-test");
  for (const char* company : {"dunvex/AZ_001", "dunvex/AZ_002"}) {
    fs::create_directories(dir / company);
    test_support::writeArchive(dir / (std::string(company) + "/Dunvex.mdb"), BaseSql());
  }
  InstallKaltro(dir / "kaltro", true);

  const cli_test::ProgramRun check = CheckLeavingKaltroAsItWas(dir);
  EXPECT_EQ(check.exitCode, 0) << check.out << check.errors;
  EXPECT_NE(check.out.find("Prova di importazione in una copia privata di Kaltro: riuscita."), std::string::npos)
      << check.out;
  const cli_test::ProgramRun run = OnInstallation("run", dir);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.errors;
}

// The import refuses a code the extractor accepts: its database would be restored under
// a name ("Kaltro_" + code + ".fdb.ripristino") longer than a file name may be.
TEST(CheckMultiCompany, CodeTheTargetCannotHold) {
  test_support::TempFolder dir("preflight-test");
  const std::string code(240, 'A');
  fs::create_directories(dir / ("dunvex/AZ_" + code));
  test_support::writeArchive(dir / ("dunvex/AZ_" + code + "/Dunvex.mdb"), BaseSql());
  InstallKaltro(dir / "kaltro", true);

  const cli_test::ProgramRun check = CheckLeavingKaltroAsItWas(dir);
  EXPECT_EQ(check.exitCode, 3) << check.out << check.errors;
  EXPECT_NE(check.out.find("Codici azienda non utilizzabili in Kaltro"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("e' troppo lungo per un nome di archivio"), std::string::npos) << check.out;

  const cli_test::ProgramRun run = OnInstallation("run", dir);
  EXPECT_EQ(run.exitCode, 3) << run.out << run.errors;
}

// The run checks its target before it extracts: a folder without Kaltro archives ends it
// with code 3 even when the legacy archive would also be refused.
TEST(CheckTarget, FolderWithoutKaltroArchives) {
  test_support::TempFolder dir("preflight-test");
  fs::create_directories(dir / "dunvex");
  fs::create_directories(dir / "kaltro");
  test_support::writeFile(dir / "kaltro/leggimi.txt", "nessun archivio");
  const cli_test::ProgramRun check = OnInstallation("check", dir);
  EXPECT_EQ(check.exitCode, 3) << check.out;
  EXPECT_NE(check.out.find("Archivi non trovati nella cartella specificata"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("La cartella specificata non contiene un archivio di Dunvex"), std::string::npos)
      << check.out;
  const cli_test::ProgramRun run = OnInstallation("run", dir);
  EXPECT_EQ(run.exitCode, 3) << run.out << run.errors;
}

// An archive another program holds (the legacy program keeps it exclusively) is refused
// by the extraction; the check says so and predicts it.
TEST(CheckArchive, LockedArchive) {
  test_support::TempFolder dir("preflight-test");
  fs::create_directories(dir / "dunvex");
  test_support::writeArchive(dir / "dunvex/Dunvex.mdb", BaseSql());
  InstallKaltro(dir / "kaltro", false);
  const int held = ::open((dir / "dunvex/Dunvex.mdb").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

  const cli_test::ProgramRun check = OnInstallation("check", dir);
  EXPECT_EQ(check.exitCode, 4) << check.out;
  EXPECT_NE(check.out.find("Archivio non leggibile"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("n. 3051"), std::string::npos) << check.out;
  const cli_test::ProgramRun run = OnInstallation("run", dir);
  EXPECT_EQ(run.exitCode, 4) << run.out << run.errors;
  ::close(held);
}

TEST(CheckUsage, WrongArgumentsExit2) {
  test_support::TempFolder dir("preflight-test");
  EXPECT_EQ(MigraDunvex("check", dir.path() + "/").exitCode, 2);
  EXPECT_EQ(MigraDunvex("check a b c", dir.path() + "/").exitCode, 2);
  EXPECT_EQ(MigraDunvex("check a --nope", dir.path() + "/").exitCode, 2);
}

}  // namespace
