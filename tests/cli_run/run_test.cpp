// "migra_dunvex run" end to end: a demo legacy installation migrated into a development
// Kaltro installation by the real program, single-company and multi-company, then the
// target read back; and the refusals that stop a run before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <vector>

#include "database_dump.h"
#include "run_support.h"
#include "shell.h"
#include "test_support.h"

namespace {

using cli_test::DemoArchive;
using cli_test::MigraDunvex;
using cli_test::Quote;
using cli_test::ReportLine;
using importer_test::Count;
using importer_test::TempDir;
using importer_test::Text;

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sections whose target table holds exactly the records of the file after a run.
struct CheckedTable {
  const char* section;
  const char* table;
};
const CheckedTable kCheckedTables[] = {
    {"CliFor", "CLI_FOR"},
    {"TestataFatture", "TESTATA_FATTURE"},
    {"RigheFatture", "RIGHE_FATTURE"},
    {"PrimanotaMovimenti", "PRIMANOTA_MOVIMENTI"},
    {"GiornaleTestata", "GIORNALE_TESTATA"},
    {"GiornaleRighe", "GIORNALE_RIGHE"},
};

// Every checked section is in the report for that database, its rows equal its records,
// some records arrived, and the table holds them.
void ExpectCompanyMigrated(const std::string& report, const std::string& database) {
  for (const CheckedTable& checked : kCheckedTables) {
    long records = -1, rows = -1;
    ASSERT_TRUE(ReportLine(report, database, checked.section, records, rows)) << checked.section << "\n" << report;
    EXPECT_EQ(records, rows) << checked.section;
    EXPECT_EQ(Count(database, checked.table), rows) << checked.section;
  }
  long customers = 0, rows = 0;
  ASSERT_TRUE(ReportLine(report, database, "CliFor", customers, rows));
  EXPECT_GT(customers, 0);
}

TEST(MigraDunvexRun, SingleCompanyInstallationWithReport) {
  TempDir dir;
  DemoArchive(dir / "dunvex", 400, 0, 3);
  importer_test::KaltroDevInstall(dir / "kaltro");

  const cli_test::ProgramRun run = MigraDunvex("run " + Quote(dir / "dunvex") + " " + Quote(dir / "kaltro"), dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.errors << run.out;
  EXPECT_NE(run.errors.find("L'importazione dati e' terminata con successo"), std::string::npos) << run.errors;
  // stderr is no terminal here: messages only, no progress bar.
  EXPECT_EQ(run.errors.find('['), std::string::npos) << run.errors;

  const std::string database = dir / "kaltro/Kaltro.fdb";
  ExpectCompanyMigrated(run.out, database);
  EXPECT_NE(run.out.find("Totale: 45 sezioni,"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Caratteri non rappresentabili in Windows-1252 scritti come \"?\": "), std::string::npos);
  EXPECT_NE(run.out.find("Note troncate a 998 caratteri: "), std::string::npos);
  EXPECT_NE(run.out.find("Controllo righe: ogni sezione ha scritto tante righe quanti record conteneva il file"),
            std::string::npos)
      << run.out;
  // The company row was edited in place, not added.
  EXPECT_EQ(Count(database, "DATI_AZIENDA"), 1);

  // The migration record: in the Kaltro folder, named in the output, holding the archive's
  // fingerprint as sha256sum computes it, every section and the reconciliation's verdict.
  const std::string recordLine = "Verbale della migrazione: ";
  const std::size_t named = run.out.find(recordLine + (dir / "kaltro") + "/Verbale migrazione Dunvex ");
  ASSERT_NE(named, std::string::npos) << run.out;
  const std::string recordPath =
      run.out.substr(named + recordLine.size(), run.out.find('\n', named) - named - recordLine.size());
  const std::string record = FileText(recordPath);
  const std::string digest =
      test_support::commandOutput("sha256sum " + Quote(dir / "dunvex/Dunvex.mdb") + " | cut -c1-64");
  ASSERT_EQ(digest.size(), 64u);
  EXPECT_NE(record.find(digest), std::string::npos);
  for (const CheckedTable& checked : kCheckedTables)
    EXPECT_NE(record.find(std::string("<td>") + checked.section + "</td>"), std::string::npos) << checked.section;
  EXPECT_NE(record.find("concordano in ogni sezione confrontata"), std::string::npos);
  EXPECT_NE(record.find("Migrazione conclusa con successo (codice 0)"), std::string::npos);
}

TEST(MigraDunvexRun, MigrationRecordWhereAsked) {
  TempDir dir;
  DemoArchive(dir / "dunvex", 30, 0, 5);
  importer_test::KaltroDevInstall(dir / "kaltro");
  const std::string recordPath = dir / "verbale scelto.html";
  const cli_test::ProgramRun run = MigraDunvex(
      "run " + Quote(dir / "dunvex") + " " + Quote(dir / "kaltro") + " --verbale " + Quote(recordPath), dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.errors << run.out;
  EXPECT_NE(run.out.find("Verbale della migrazione: " + recordPath + "\n"), std::string::npos) << run.out;
  EXPECT_NE(FileText(recordPath).find("<!DOCTYPE html>"), std::string::npos);
  for (const auto& entry : std::filesystem::directory_iterator(dir / "kaltro"))
    EXPECT_EQ(entry.path().filename().string().rfind("Verbale", 0), std::string::npos) << entry.path();
  // An option without its file is wrong usage.
  EXPECT_EQ(MigraDunvex("run " + Quote(dir / "dunvex") + " " + Quote(dir / "kaltro") + " --verbale", dir.path()).exitCode,
            2);
}

TEST(MigraDunvexRun, MultiCompanyInstallationRebuildsTheRegister) {
  TempDir dir;
  DemoArchive(dir / "dunvex", 150, 3, 5);
  importer_test::KaltroDevInstall(dir / "kaltro", true);

  const cli_test::ProgramRun run = MigraDunvex("run " + Quote(dir / "dunvex") + " " + Quote(dir / "kaltro"), dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.errors << run.out;

  const std::string registerDb = dir / "kaltro/Aziende.fdb";
  EXPECT_EQ(Text(registerDb, "SELECT LIST(NOME_AZIENDA, ',') FROM (SELECT NOME_AZIENDA FROM AZIENDE ORDER BY "
                             "NOME_AZIENDA)"),
            "001,002,003");
  std::vector<long> customers;
  for (const std::string code : {"001", "002", "003"}) {
    SCOPED_TRACE(code);
    const std::string database = dir / ("kaltro/Kaltro_" + code + ".fdb");
    ASSERT_TRUE(importer_test::FileExists(database));
    ExpectCompanyMigrated(run.out, database);
    customers.push_back(Count(database, "CLI_FOR"));
  }
  // Each company got its own archive, not three copies of one (the seeds differ).
  EXPECT_NE(Text(dir / "kaltro/Kaltro_001.fdb", "SELECT FIRST 1 RAGIONE_SOCIALE1 FROM CLI_FOR ORDER BY ID_CLI_FOR"),
            Text(dir / "kaltro/Kaltro_002.fdb", "SELECT FIRST 1 RAGIONE_SOCIALE1 FROM CLI_FOR ORDER BY ID_CLI_FOR"));
  EXPECT_NE(run.out.find("Controllo righe: ogni sezione"), std::string::npos) << run.out;

  // A second run leaves the register as the first one did: each company keeps its
  // ID_AZIENDA, which Kaltro may refer to.
  const std::string registerRows =
      "SELECT LIST(ID_AZIENDA || '=' || NOME_AZIENDA, ',') FROM (SELECT ID_AZIENDA, NOME_AZIENDA FROM AZIENDE ORDER "
      "BY ID_AZIENDA)";
  const std::string firstRegister = Text(registerDb, registerRows);
  const cli_test::ProgramRun rerun =
      MigraDunvex("run " + Quote(dir / "dunvex") + " " + Quote(dir / "kaltro"), dir.path());
  ASSERT_EQ(rerun.exitCode, 0) << rerun.errors << rerun.out;
  EXPECT_EQ(Text(registerDb, registerRows), firstRegister);
  EXPECT_EQ(Count(dir / "kaltro/Kaltro_002.fdb", "CLI_FOR"), customers[1]);
}

// A second run into the same Kaltro gives exactly the first run's database, the ids that
// the tables' own sequences hand out included (the print layouts' rows numbered 1, 2, 3
// again, not after the first run's), and its reconciliation agrees.
TEST(MigraDunvexRun, SecondRunGivesTheFirstRunsResult) {
  TempDir dir;
  DemoArchive(dir / "dunvex", 120, 0, 4);
  importer_test::KaltroDevInstall(dir / "kaltro");
  const std::string database = dir / "kaltro/Kaltro.fdb";
  const std::string command = "run " + Quote(dir / "dunvex") + " " + Quote(dir / "kaltro");

  const cli_test::ProgramRun first = MigraDunvex(command, dir.path());
  ASSERT_EQ(first.exitCode, 0) << first.errors << first.out;
  const std::string afterFirst = cli_test::DumpDatabase(database, dir.path());
  ASSERT_GT(Count(database, "STAMPA_PERSONALIZZATA2"), 0);
  EXPECT_EQ(Text(database, "SELECT MAX(ID) - COUNT(*) FROM STAMPA_PERSONALIZZATA2"), "0");

  const cli_test::ProgramRun second = MigraDunvex(command, dir.path());
  ASSERT_EQ(second.exitCode, 0) << second.errors << second.out;
  EXPECT_EQ(Text(database, "SELECT MIN(ID) FROM STAMPA_PERSONALIZZATA2"), "1");
  EXPECT_TRUE(cli_test::DumpDatabase(database, dir.path()) == afterFirst) << "the second run's database differs";
  // The reconciliation compares the sequences the tables' triggers draw from.
  EXPECT_NE(second.out.find("GEN_STAMPA_PERSONALIZZATA2_ID"), std::string::npos) << second.out;
}

// The run imports the very files its check exported and weighed: what it writes and
// reports (census, changed values, characters written as "?") is what a run that exports
// for itself (--no-check) writes and reports, for one company and for several.
TEST(MigraDunvexRun, ImportsTheExportItsCheckRead) {
  for (const int companies : {0, 2}) {
    SCOPED_TRACE(std::to_string(companies) + " companies");
    TempDir dir;
    DemoArchive(dir / "dunvex", 150, companies, 6);
    importer_test::KaltroDevInstall(dir / "checked", companies > 0);
    importer_test::KaltroDevInstall(dir / "unchecked", companies > 0);
    const cli_test::ProgramRun checked =
        MigraDunvex("run " + Quote(dir / "dunvex") + " " + Quote(dir / "checked"), dir.path());
    const cli_test::ProgramRun unchecked =
        MigraDunvex("run " + Quote(dir / "dunvex") + " " + Quote(dir / "unchecked") + " --no-check", dir.path());
    ASSERT_EQ(checked.exitCode, 0) << checked.errors << checked.out;
    ASSERT_EQ(unchecked.exitCode, 0) << unchecked.errors << unchecked.out;

    // The output from the end of the check's block on, without seconds, folders and the
    // record's time.
    const auto afterCheck = [&dir](std::string out, const std::string& kaltro) {
      const std::string verdict = "Esito previsto:";
      if (const std::size_t at = out.find(verdict); at != std::string::npos) out.erase(0, out.find('\n', at) + 1);
      for (std::size_t at; (at = out.find(dir / kaltro)) != std::string::npos;) out.replace(at, (dir / kaltro).size(), "K");
      out = std::regex_replace(out, std::regex(R"( *[0-9]+\.[0-9]{3} s)"), "");
      return std::regex_replace(out, std::regex(R"(Dunvex [0-9-]+ [0-9.]+\.html)"), "");
    };
    EXPECT_EQ(afterCheck(checked.out, "checked"), afterCheck(unchecked.out, "unchecked"));
    EXPECT_NE(checked.out.find("Censimento"), std::string::npos) << checked.out;

    const std::vector<std::string> databases =
        companies > 0 ? std::vector<std::string>{"Kaltro_001.fdb", "Kaltro_002.fdb"} : std::vector<std::string>{"Kaltro.fdb"};
    for (const std::string& database : databases) {
      SCOPED_TRACE(database);
      EXPECT_TRUE(cli_test::DumpDatabase(dir / ("checked/" + database), dir.path()) ==
                  cli_test::DumpDatabase(dir / ("unchecked/" + database), dir.path()));
    }
  }
}

// After its own import the run reads the database it has just written (in place, with
// the embedded engine): a Kaltro database that changes what it receives (a trigger of
// its own) is a difference, named by its section, and the run ends with 5. The company
// row (edited in place) and the journal's links to their movements are read on the first
// attachment, beside the other comparisons.
TEST(MigraDunvexRun, ReconciliationFindsWhatTheDatabaseChanged) {
  struct Change {
    const char* name;
    const char* trigger;
    const char* comparison;
  };
  const Change changes[] = {
      {"a table's row", "CREATE TRIGGER ALTERA FOR TAB_ASPETTO_BENI BEFORE INSERT POSITION 10 AS "
                        "BEGIN NEW.DESCRIZIONE = 'Altro'; END",
       "TabellaAspettoBeni -> TAB_ASPETTO_BENI:"},
      {"the company row", "CREATE TRIGGER ALTERA FOR DATI_AZIENDA BEFORE UPDATE POSITION 10 AS "
                          "BEGIN NEW.RAGIONE_SOCIALE2 = 'Altra'; END",
       "DatiAzienda -> DATI_AZIENDA:"},
      {"a journal header's movement", "CREATE TRIGGER ALTERA FOR GIORNALE_TESTATA BEFORE INSERT OR UPDATE POSITION 10 AS "
                                      "BEGIN NEW.ID_MOVIMENTO = NULL; END",
       "GiornaleTestata -> GIORNALE_TESTATA.ID_MOVIMENTO"},
      // Committed long before, and maybe read already beside the import's accounting.
      {"a master table changed by the journal's trigger",
       "CREATE TRIGGER ALTERA FOR GIORNALE_RIGHE AFTER INSERT POSITION 10 AS "
       "BEGIN UPDATE TAB_ASPETTO_BENI SET DESCRIZIONE = 'Altro' WHERE ID_RECORD = 1; END",
       "TabellaAspettoBeni -> TAB_ASPETTO_BENI:"},
  };
  TempDir dir;
  DemoArchive(dir / "dunvex", 150, 0, 6);
  importer_test::KaltroDevInstall(dir / "kaltro-pristine", false);
  int changed = 0;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    const std::string kaltro = dir / ("changed-" + std::to_string(++changed));
    std::filesystem::copy(dir / "kaltro-pristine", kaltro, std::filesystem::copy_options::recursive);
    importer_test::Execute(kaltro + "/Kaltro.fdb", change.trigger);
    const cli_test::ProgramRun run = MigraDunvex("run " + Quote(dir / "dunvex") + " " + Quote(kaltro), dir.path());
    EXPECT_EQ(run.exitCode, 5) << run.errors << run.out;
    const std::size_t line = run.out.find(change.comparison);
    ASSERT_NE(line, std::string::npos) << run.out;
    EXPECT_NE(run.out.substr(line, run.out.find('\n', line) - line).find(": DIFFERISCONO"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("Migrazione conclusa con successo"), std::string::npos) << run.out;
  }
}

// A single-company run counts its archive beside the import; when the import stops, the
// report of the stopped run still holds the census, counted then, as a completed run has it.
TEST(MigraDunvexRun, StoppedImportReportsTheSameCensus) {
  TempDir dir;
  DemoArchive(dir / "dunvex", 150, 0, 6);
  importer_test::KaltroDevInstall(dir / "completes", false);
  importer_test::KaltroDevInstall(dir / "stops", false);
  importer_test::Execute(dir / "stops/Kaltro.fdb", "CREATE EXCEPTION RIFIUTA_RIGA 'riga rifiutata dal database'");
  importer_test::Execute(dir / "stops/Kaltro.fdb",
                         "CREATE TRIGGER RIGHE_FATTURE_RIFIUTA FOR RIGHE_FATTURE BEFORE INSERT AS "
                         "BEGIN EXCEPTION RIFIUTA_RIGA; END");
  const cli_test::ProgramRun completes =
      MigraDunvex("run " + Quote(dir / "dunvex") + " " + Quote(dir / "completes"), dir.path());
  const cli_test::ProgramRun stops =
      MigraDunvex("run " + Quote(dir / "dunvex") + " " + Quote(dir / "stops") + " --no-check", dir.path());
  ASSERT_EQ(completes.exitCode, 0) << completes.errors << completes.out;
  ASSERT_EQ(stops.exitCode, 3) << stops.errors << stops.out;
  const auto census = [](const std::string& out) {
    const std::size_t from = out.find("Censimento dei record");
    const std::size_t total = out.find("Totale delle sezioni:", from);
    if (from == std::string::npos || total == std::string::npos) return std::string("(nessun censimento)");
    return out.substr(from, out.find('\n', total) - from);
  };
  EXPECT_NE(census(completes.out), "(nessun censimento)") << completes.out;
  EXPECT_EQ(census(stops.out), census(completes.out)) << stops.out;
}

struct Refusal {
  const char* name;
  const char* legacy;  // under the test folder
  const char* kaltro;
  int exitCode;
  const char* message;  // on stderr
};

// The private temporary folders of runs with TMPDIR in folder.
std::set<std::string> TemporaryFolders(const std::string& folder) {
  std::set<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().rfind("importa-", 0) == 0) found.insert(entry.path().string());
  return found;
}

TEST(MigraDunvexRun, RefusalsBeforeAnythingIsWritten) {
  TempDir dir;
  importer_test::KaltroDevInstall(dir / "kaltro");
  importer_test::KaltroDevInstall(dir / "multi", true);
  DemoArchive(dir / "dunvex", 50);
  const Refusal refusals[] = {
      // A multi-company Kaltro and a single-company legacy installation: the extractor
      // writes a plain export file, which the multi-company run refuses before provisioning.
      {"single-company legacy into multi-company Kaltro", "dunvex", "multi", 3,
       "Errore: il file da importare non e' multiazienda"},
      {"no Kaltro archives", "dunvex", "empty", 3, "Archivi non trovati nella cartella specificata"},
      {"no legacy folder", "none", "kaltro", 4, "La cartella specificata non esiste"},
      {"no legacy archive", "kaltro", "kaltro", 4,
       "La cartella specificata non contiene un archivio di Dunvex contabilit\xC3\xA0"},
  };
  const long customersBefore = Count(dir / "kaltro/Kaltro.fdb", "CLI_FOR");
  // Without its check the run meets each refusal itself; with it, the check lists the
  // extractor's refusals on stdout and the run ends there with the same code.
  for (const Refusal& refusal : refusals) for (const bool checked : {false, true}) {
    SCOPED_TRACE(std::string(refusal.name) + (checked ? ", with the check" : ", --no-check"));
    const std::set<std::string> foldersBefore = TemporaryFolders(dir.path());
    const cli_test::ProgramRun run = MigraDunvex(
        "run " + Quote(dir / refusal.legacy) + " " + Quote(dir / refusal.kaltro) + (checked ? "" : " --no-check"),
        dir.path());
    EXPECT_EQ(run.exitCode, refusal.exitCode) << run.errors;
    if (!checked || refusal.exitCode == 3) {
      EXPECT_NE(run.errors.find(refusal.message), std::string::npos) << run.errors;
      if (refusal.exitCode == 4 || std::string(refusal.kaltro) == "empty") {
        EXPECT_EQ(run.out, "");
      }
    } else {
      EXPECT_NE(run.out.find(refusal.message), std::string::npos) << run.out;
      EXPECT_EQ(run.out.find("righe scritte"), std::string::npos) << run.out;
    }
    // The run's private temporary folder (in TMPDIR, the test folder) goes away when the
    // run leaves it empty: a failed extraction leaves nothing behind, and a failed import
    // only the folder with its export file, kept for support.
    for (const std::string& folder : TemporaryFolders(dir.path())) {
      if (foldersBefore.count(folder) != 0) continue;
      EXPECT_FALSE(std::filesystem::is_empty(folder)) << folder;
      if (refusal.exitCode == 4) ADD_FAILURE() << "left behind: " << folder;
    }
  }
  EXPECT_EQ(Count(dir / "multi/Aziende.fdb", "AZIENDE"), 0);
  EXPECT_EQ(Count(dir / "kaltro/Kaltro.fdb", "CLI_FOR"), customersBefore);
  EXPECT_EQ(MigraDunvex("run " + Quote(dir / "dunvex"), dir.path()).exitCode, 2);
  EXPECT_EQ(MigraDunvex("run a b --nope", dir.path()).exitCode, 2);
}

}  // namespace
