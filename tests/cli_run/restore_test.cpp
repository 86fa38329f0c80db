// The way back from a migration: "migra_dunvex run" copies the Kaltro databases into the
// Kaltro folder before its first write, and "migra_dunvex restore" puts the folder back
// byte for byte (the companies the run created deleted); a stopped run that had already
// committed says so and names the command; a restore without a whole, untouched copy,
// or while a run holds the folder, changes nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "run_support.h"
// The shared support, not the importer suite's header of the same name.
#include "../support/test_support.h"

namespace {

namespace fs = std::filesystem;
using cli_test::FolderFiles;
using cli_test::MigraDunvex;
using cli_test::ProgramRun;
using cli_test::Quote;

const char kCopyFolder[] = "Copia prima della migrazione";

class Folder : public test_support::TempFolder {
 public:
  Folder() : test_support::TempFolder("restore-test") {}
  std::string dir(const std::string& name) const { return *this / name + "/"; }
};

void KaltroDevInstall(const std::string& dir, bool multiCompany) {
  const std::string command = Quote(test_support::environment("PROJECT_SOURCE_DIR") + "/scripts/kaltro-dev-install") +
                              " " + Quote(dir) + (multiCompany ? " --multi-company" : "") + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

ProgramRun Migrate(const Folder& folder, const std::string& legacy, const std::string& options = "") {
  return MigraDunvex("run " + Quote(folder.dir(legacy)) + " " + Quote(folder.dir("kaltro")) + options, folder.dir(""));
}

ProgramRun Restore(const Folder& folder) {
  return MigraDunvex("restore " + Quote(folder.dir("kaltro")), folder.dir(""));
}

// The Kaltro folder without the copy.
std::map<std::string, std::string> Databases(const Folder& folder) {
  return FolderFiles(folder.dir("kaltro"), kCopyFolder);
}

std::string E2eArchiveSql() {
  return test_support::readFile(test_support::environment("PROJECT_SOURCE_DIR") + "/tests/e2e/e2e_archive.sql");
}

TEST(MigraDunvexRestore, SingleCompanyRunIsUndoneByteForByte) {
  Folder folder;
  cli_test::DemoArchive(folder.dir("dunvex"), 120, 0, 7);
  KaltroDevInstall(folder.dir("kaltro"), false);
  const auto before = Databases(folder);

  const ProgramRun run = Migrate(folder, "dunvex");
  ASSERT_EQ(run.exitCode, 0) << run.errors << run.out;
  EXPECT_NE(
      run.out.find("Copia degli archivi Kaltro presa prima della migrazione: " + folder.dir("kaltro") + kCopyFolder),
      std::string::npos)
      << run.out;
  EXPECT_FALSE(Databases(folder) == before) << "the run changed nothing";

  const ProgramRun restore = Restore(folder);
  ASSERT_EQ(restore.exitCode, 0) << restore.errors << restore.out;
  EXPECT_NE(restore.out.find("rimesso com'era: Kaltro.fdb"), std::string::npos) << restore.out;
  EXPECT_TRUE(Databases(folder) == before) << "the restore did not give the folder back as it was";
}

// Two companies migrated first (the state to come back to), then a legacy installation
// of three: the restore brings back both databases and the register, and deletes the
// third company's database, which the second run created.
TEST(MigraDunvexRestore, MultiCompanyRunIsUndoneAndItsNewCompanyRemoved) {
  Folder folder;
  cli_test::DemoArchive(folder.dir("two"), 60, 2, 3);
  cli_test::DemoArchive(folder.dir("three"), 60, 3, 4);
  KaltroDevInstall(folder.dir("kaltro"), true);
  ASSERT_EQ(Migrate(folder, "two").exitCode, 0);
  const auto before = Databases(folder);
  ASSERT_EQ(before.count("Kaltro_002.fdb"), 1u);
  ASSERT_EQ(before.count("Kaltro_003.fdb"), 0u);

  const ProgramRun run = Migrate(folder, "three");
  ASSERT_EQ(run.exitCode, 0) << run.errors << run.out;
  ASSERT_TRUE(fs::exists(folder.dir("kaltro") + "Kaltro_003.fdb"));
  const std::string list = test_support::readFile(folder.dir("kaltro") + kCopyFolder + "/elenco.txt");
  EXPECT_NE(list.find("\nnuovo\tKaltro_003.fdb\n"), std::string::npos) << list;

  const ProgramRun restore = Restore(folder);
  ASSERT_EQ(restore.exitCode, 0) << restore.errors << restore.out;
  EXPECT_NE(restore.out.find("eliminato (creato dalla migrazione): Kaltro_003.fdb"), std::string::npos) << restore.out;
  EXPECT_TRUE(Databases(folder) == before) << "the restore did not give the folder back as it was";
}

// A run that stops on a structure error in its fourth transaction has committed three:
// the output and the error box (on stderr here) say so and name the command, which then
// gives the folder back. The second company of a multi-company run stops the same way
// after the first was imported and every company remade.
TEST(MigraDunvexRestore, StoppedRunNamesRestoreWhichUndoesIt) {
  const char kDecimalProgressive[] = "\nUPDATE PrimanotaDocumenti SET ProgrIVA = 12.5 WHERE idPrimanota = 1;";
  for (const bool multiCompany : {false, true}) {
    SCOPED_TRACE(multiCompany ? "multi-company" : "single-company");
    Folder folder;
    if (multiCompany) {
      fs::create_directories(folder.dir("dunvex") + "AZ_001");
      fs::create_directories(folder.dir("dunvex") + "AZ_002");
      test_support::writeArchive(folder.dir("dunvex") + "AZ_001/Dunvex.mdb", E2eArchiveSql());
      test_support::writeArchive(folder.dir("dunvex") + "AZ_002/Dunvex.mdb", E2eArchiveSql() + kDecimalProgressive);
    } else {
      fs::create_directories(folder.dir("dunvex"));
      test_support::writeArchive(folder.dir("dunvex") + "Dunvex.mdb", E2eArchiveSql() + kDecimalProgressive);
    }
    KaltroDevInstall(folder.dir("kaltro"), multiCompany);
    const auto before = Databases(folder);

    const ProgramRun run = Migrate(folder, "dunvex", " --no-check");
    EXPECT_EQ(run.exitCode, 3) << run.errors << run.out;
    std::string kaltro = folder.dir("kaltro");
    kaltro.pop_back();
    const std::string command = "migra_dunvex restore \"" + kaltro + "\"";
    const std::string committed = multiCompany ? "(8 transazioni confermate)" : "(3 transazioni confermate)";
    EXPECT_NE(run.out.find(committed), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(command), std::string::npos) << run.out;
    EXPECT_NE(run.errors.find(command), std::string::npos) << "not in the error box: " << run.errors;
    EXPECT_FALSE(Databases(folder) == before);

    const ProgramRun restore = Restore(folder);
    ASSERT_EQ(restore.exitCode, 0) << restore.errors << restore.out;
    EXPECT_TRUE(Databases(folder) == before) << "the restore did not give the folder back as it was";
  }
}

// A disk that cannot hold the copy stops the run before its first write, in Italian: the
// Kaltro folder lies on a small file system of its own (a tmpfs in a mount namespace of
// the program's own), with room for the database but not for its copy.
TEST(MigraDunvexRestore, CopyThatDoesNotFitStopsTheRunBeforeItWrites) {
  Folder folder;
  cli_test::DemoArchive(folder.dir("dunvex"), 60, 0, 5);
  KaltroDevInstall(folder.dir("kaltro"), false);
  fs::create_directories(folder.dir("kaltro.saved"));
  const std::uintmax_t room = fs::file_size(folder.dir("kaltro") + "Kaltro.fdb") + (1u << 20);
  const std::string script = folder.dir("") + "small-disk.sh";
  std::ofstream(script) << "folder=\"$1\"; size=\"$2\"; shift 2\n"
                           "cp -a \"$folder/.\" \"$folder.saved/\" || exit 99\n"
                           "mount -t tmpfs -o size=\"$size\" tmpfs \"$folder\" || exit 99\n"
                           "cp -a \"$folder.saved/.\" \"$folder/\" || exit 99\n"
                           "sha256sum \"$folder\"/Kaltro.fdb > \"$folder.before\"\n"
                           "\"$@\"; code=$?\n"
                           "sha256sum \"$folder\"/Kaltro.fdb > \"$folder.after\"\n"
                           "ls -A \"$folder\" | grep -v '^Verbale migrazione Dunvex ' > \"$folder.listing\"\n"
                           "exit $code\n";
  std::string kaltro = folder.dir("kaltro");
  kaltro.pop_back();
  const ProgramRun run = cli_test::MigraDunvexThrough(
      std::string(::geteuid() == 0 ? "unshare -m" : "unshare -rm") + " sh " + Quote(script) + " " + Quote(kaltro) +
          " " + std::to_string(room / 1024) + "k",
      "run " + Quote(folder.dir("dunvex")) + " " + Quote(folder.dir("kaltro")), folder.dir(""));
  if (run.exitCode == 99) GTEST_SKIP() << "no tmpfs could be mounted in a mount namespace of its own";
  EXPECT_EQ(run.exitCode, 3) << run.errors << run.out;
  EXPECT_NE(run.errors.find("Disco pieno: la copia richiede"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("La migrazione non è iniziata. Gli archivi Kaltro non sono stati modificati."),
            std::string::npos)
      << run.errors;
  const std::string before = test_support::readFile(kaltro + ".before");
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(test_support::readFile(kaltro + ".after"), before) << "the run wrote into the database";
  // No half copy left behind; only the record of the stopped run beside the database.
  EXPECT_EQ(test_support::readFile(kaltro + ".listing"), "Kaltro.fdb\n");
}

// What a restore refuses, each time with the Kaltro folder (copy included) left as it was.
TEST(MigraDunvexRestore, RefusesWithoutAWholeUntouchedCopyOrWhileARunHoldsTheFolder) {
  Folder folder;
  cli_test::DemoArchive(folder.dir("dunvex"), 60, 0, 2);
  KaltroDevInstall(folder.dir("migrated"), false);
  ASSERT_EQ(
      MigraDunvex("run " + Quote(folder.dir("dunvex")) + " " + Quote(folder.dir("migrated")), folder.dir("")).exitCode,
      0);
  const std::string copy = std::string(kCopyFolder) + "/";

  const struct {
    const char* name;
    std::function<void(const std::string& kaltro)> breakIt;
    const char* said;
  } cases[] = {
      {"no copy", [](const std::string& kaltro) { fs::remove_all(kaltro + kCopyFolder); },
       "Nessuna copia da ripristinare"},
      {"a byte of the copied database changed",
       [&](const std::string& kaltro) {
         std::fstream file(kaltro + copy + "Kaltro.fdb", std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(20000);
         file.put('\x5a');
       },
       "il file Kaltro.fdb non è quello copiato prima della migrazione"},
      {"copied database cut short",
       [&](const std::string& kaltro) { fs::resize_file(kaltro + copy + "Kaltro.fdb", 8192); },
       "il file Kaltro.fdb non è quello copiato prima della migrazione"},
      {"copied database missing", [&](const std::string& kaltro) { fs::remove(kaltro + copy + "Kaltro.fdb"); },
       "manca il file Kaltro.fdb"},
      {"list without its last line",
       [&](const std::string& kaltro) {
         std::string list = test_support::readFile(kaltro + copy + "elenco.txt");
         list.erase(list.rfind("fine\n"));
         test_support::writeFile(kaltro + copy + "elenco.txt", list);
       },
       "il suo elenco è incompleto"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder.dir("kaltro"));
    fs::copy(folder.dir("migrated"), folder.dir("kaltro"), fs::copy_options::recursive);
    c.breakIt(folder.dir("kaltro"));
    const auto before = FolderFiles(folder.dir("kaltro"));
    const ProgramRun restore = Restore(folder);
    EXPECT_EQ(restore.exitCode, 3) << restore.errors << restore.out;
    EXPECT_NE(restore.errors.find(c.said), std::string::npos) << restore.errors;
    EXPECT_NE(restore.errors.find("Gli archivi Kaltro non sono stati modificati."), std::string::npos)
        << restore.errors;
    EXPECT_TRUE(FolderFiles(folder.dir("kaltro")) == before) << "a refused restore changed the folder";
  }

  // A run holds the folder (its lock beside the database): the restore waits for nobody.
  fs::remove_all(folder.dir("kaltro"));
  fs::copy(folder.dir("migrated"), folder.dir("kaltro"), fs::copy_options::recursive);
  const int held = ::open((folder.dir("kaltro") + "Kaltro.fdb.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  const auto before = FolderFiles(folder.dir("kaltro"));
  const ProgramRun restore = Restore(folder);
  EXPECT_EQ(restore.exitCode, 3) << restore.errors << restore.out;
  EXPECT_NE(restore.errors.find("Un'importazione sta scrivendo nell'archivio"), std::string::npos) << restore.errors;
  EXPECT_TRUE(FolderFiles(folder.dir("kaltro")) == before) << "a refused restore changed the folder";
  ::close(held);

  EXPECT_EQ(MigraDunvex("restore", folder.dir("")).exitCode, 2);
  EXPECT_EQ(MigraDunvex("restore a b", folder.dir("")).exitCode, 2);
}

}  // namespace
