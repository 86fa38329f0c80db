// Runs in other processes: a second run into a database that a run is writing refuses
// at once and touches nothing; the hold ends with the process that had it, killed or
// not; and a single-company run killed at any section leaves each of its four
// transactions either complete or absent, so that the next run starts cleanly.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/exclusive_hold.h"
#include "test_support.h"
#include "importer/core/import_run.h"

namespace {

using importer_test::Count;
using importer_test::TempDir;

std::string CompleteExportFile() {
  return std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/tests/e2e/e2e_export.golden";
}

// importer_run_child, with a pipe on its standard input and one on its output.
class Child {
 public:
  Child(const std::string& database, const std::string& section, const std::string& action) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
    const std::string program = std::string(std::getenv("PROJECT_BINARY_DIR")) + "/tests/importer_run_child";
    const std::string exportFile = CompleteExportFile();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[0]), close(in[1]), close(out[0]), close(out[1]);
      execl(program.c_str(), program.c_str(), database.c_str(), exportFile.c_str(), section.c_str(),
            action.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    stdin_ = in[1];
    stdout_ = out[0];
  }
  ~Child() {
    if (stdin_ >= 0) close(stdin_);
    close(stdout_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Blocks until the child says it stopped; false when it ended instead.
  bool stopped() {
    std::string line;
    char c;
    while (read(stdout_, &c, 1) == 1 && c != '\n') line += c;
    return line == "fermo";
  }
  void letGo() {
    close(stdin_);
    stdin_ = -1;
  }
  // The exit status as waitpid gives it.
  int wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }
  void killNow() { kill(pid_, SIGKILL); }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
};

// Tables filled in each of the four transactions of a run, in run order.
const std::vector<std::vector<std::string>> kTablesByTransaction = {
    {"TAB_ASPETTO_BENI", "TAB_IVA", "PIANO_CONTI", "CLI_FOR", "AGENTI"},
    {"MAGAZZINO", "LINK_MAGAZZINO_FORNITORI", "STAMPA_PERSONALIZZATA2"},
    {"TESTATA_FATT_ACC", "RIGHE_FATT_ACC", "TESTATA_ORD_FORN", "RIGHE_ORD_FORN"},
    {"PRIMANOTA_DOCUMENTI", "PRIMANOTA_MOVIMENTI", "GIORNALE_TESTATA", "GIORNALE_RIGHE", "PROGRESSIVI"}};

void RunInThisProcess(const std::string& database) {
  importer_test::RecordingUi ui;
  importer::ImportRun run(ui, importer_test::LocalConnection());
  run.importSingleCompany(CompleteExportFile(), database);
}

// Row counts of every checked table after a complete run of the file.
const std::map<std::string, std::int32_t>& CompleteCounts() {
  static const std::map<std::string, std::int32_t> counts = [] {
    TempDir dir;
    importer_test::KaltroDevInstall(dir.path());
    RunInThisProcess(dir / "Kaltro.fdb");
    std::map<std::string, std::int32_t> result;
    for (const auto& tables : kTablesByTransaction)
      for (const std::string& table : tables) result[table] = Count(dir / "Kaltro.fdb", table);
    return result;
  }();
  return counts;
}

TEST(RunHold, SecondRunIntoTheSameDatabaseIsRefusedAtOnceAndTouchesNothing) {
  TempDir dir;
  importer_test::KaltroDevInstall(dir.path());
  const std::string database = dir / "Kaltro.fdb";
  Child first(database, "Magazzino", "pause");
  ASSERT_TRUE(first.stopped());  // its first transaction is committed, the second open

  importer_test::RecordingUi ui;
  importer::ImportRun second(ui, importer_test::LocalConnection());
  try {
    second.importSingleCompany(CompleteExportFile(), database);
    FAIL() << "the second run was not refused";
  } catch (const importer::TargetInUseError& error) {
    EXPECT_NE(std::string(error.what()).find("Un'altra importazione sta gia' scrivendo nell'archivio " + database),
              std::string::npos)
        << error.what();
  }
  EXPECT_TRUE(ui.ranges.empty());  // not even the file was started

  first.letGo();
  const int status = first.wait();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (const auto& tables : kTablesByTransaction)
    for (const std::string& table : tables) EXPECT_EQ(Count(database, table), CompleteCounts().at(table)) << table;
  EXPECT_FALSE(importer_test::FileExists(database + ".lock"));
}

// A front end that reads the database back after the run (the command line's
// reconciliation) keeps the hold until the run object ends: a second run started in
// between is refused; without asking, the hold ends with the run.
TEST(RunHold, HoldKeptToTheRunObjectsEndWhenAsked) {
  for (const bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "kept" : "not kept");
    TempDir dir;
    importer_test::KaltroDevInstall(dir.path());
    const std::string database = dir / "Kaltro.fdb";
    importer_test::RecordingUi ui;
    {
      importer::ImportRun run(ui, importer_test::LocalConnection());
      if (kept) run.keepHoldsUntilDestroyed();
      run.importSingleCompany(CompleteExportFile(), database);
      EXPECT_EQ(platform::ExclusiveHold::tryTake(database + ".lock") == nullptr, kept);
    }
    EXPECT_NE(platform::ExclusiveHold::tryTake(database + ".lock"), nullptr);
    EXPECT_FALSE(importer_test::FileExists(database + ".lock"));
  }
}

TEST(RunHold, HoldEndsWithAKilledProcess) {
  TempDir dir;
  importer_test::KaltroDevInstall(dir.path());
  const std::string database = dir / "Kaltro.fdb";
  Child first(database, "CliFor", "pause");
  ASSERT_TRUE(first.stopped());
  first.killNow();
  first.wait();

  RunInThisProcess(database);
  for (const auto& tables : kTablesByTransaction)
    for (const std::string& table : tables) EXPECT_EQ(Count(database, table), CompleteCounts().at(table)) << table;
}

TEST(RunHold, MultiCompanyRunIsRefusedWhileTheRegisterIsHeld) {
  TempDir dir;
  importer_test::KaltroDevInstall(dir.path(), true);
  importer_test::Execute(dir / "Aziende.fdb", "INSERT INTO AZIENDE (NOME_AZIENDA) VALUES ('ROSSI')");
  const std::string index = dir / "indice.txt";
  {
    std::ofstream out(index, std::ios::binary);
    out << "MULTIAZIENDA\r\n1\r\nVERDI\r\n" << CompleteExportFile() << "\r\n";
  }
  auto other = platform::ExclusiveHold::tryTake(dir / "Aziende.fdb.lock");
  ASSERT_TRUE(other);
  importer_test::RecordingUi ui;
  importer::ImportRun run(ui, importer_test::LocalConnection());
  EXPECT_THROW(run.importMultiCompany(index, dir.path(), dir / "Kaltro.fbk"), importer::TargetInUseError);
  EXPECT_EQ(importer_test::Text(dir / "Aziende.fdb", "SELECT LIST(NOME_AZIENDA) FROM AZIENDE"), "ROSSI");
  EXPECT_FALSE(importer_test::FileExists(dir / "Kaltro_VERDI.fdb"));
}

// Killed at the start of a section: the transactions before it stay complete, its own
// and the later ones are absent; a new run then gives the complete result.
TEST(KilledRun, EachTransactionIsCompleteOrAbsentAndTheNextRunStartsCleanly) {
  const struct {
    const char* section;
    std::size_t committed;
  } kCases[] = {
      {"TabellaAspettoBeni", 0}, {"CliFor", 0},      {"Magazzino", 1},          {"StampaPersonalizzata2", 1},
      {"TestataFattAcc", 2},     {"RigheOrdForn", 2}, {"PrimanotaDocumenti", 3}, {"DatiAzienda", 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.section);
    TempDir dir;
    importer_test::KaltroDevInstall(dir.path());
    const std::string database = dir / "Kaltro.fdb";
    {
      Child child(database, c.section, "kill");
      const int status = child.wait();
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }
    for (std::size_t t = 0; t < kTablesByTransaction.size(); ++t) {
      for (const std::string& table : kTablesByTransaction[t]) {
        EXPECT_EQ(Count(database, table), t < c.committed ? CompleteCounts().at(table) : 0)
            << table << " (transaction " << t + 1 << ")";
      }
    }
    RunInThisProcess(database);
    for (const auto& tables : kTablesByTransaction)
      for (const std::string& table : tables) EXPECT_EQ(Count(database, table), CompleteCounts().at(table)) << table;
    EXPECT_FALSE(importer_test::TableExists(database, "TMP_PRIMANOTA_MOVIMENTI"));
  }
}

}  // namespace
