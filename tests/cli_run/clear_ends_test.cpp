// How migra_dunvex ends when its surroundings are broken: export and index files that are
// no files, settings files that cannot be used, a file-size limit, a full disk, odd
// paths; and what it leaves in the temporary folder (nothing, but the export file kept
// for support after a failed import), including what a killed run left there.
// Every case runs the real program with TMPDIR in a folder of the test and checks the
// exit code, the Italian message and that folder afterwards.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "run_support.h"
#include "test_support.h"

namespace {

using cli_test::DemoArchive;
using cli_test::Quote;
using importer_test::Count;
using importer_test::TempDir;

namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;
  std::string out, errors;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// migra_dunvex ARGUMENTS run from folder `cwd`, TMPDIR=tmp, with `environment` (shell
// words) and a time limit, so that a command that waits forever fails the test instead
// of hanging it.
Outcome Migra(const std::string& arguments, const std::string& cwd, const std::string& tmp,
              const std::string& environment, const std::string& limits = "") {
  const std::string out = cwd + "/stdout.txt", errors = cwd + "/stderr.txt";
  const std::string command = "cd " + Quote(cwd) + " && " + limits + " TMPDIR=" + Quote(tmp) + " " + environment +
                              " timeout 300 " +
                              Quote(std::string(std::getenv("PROJECT_BINARY_DIR")) + "/bin/migra_dunvex") + " " +
                              arguments + " >" + Quote(out) + " 2>" + Quote(errors) + " </dev/null";
  const int status = std::system(command.c_str());
  return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(errors)};
}

// The names in folder (none when it does not exist).
std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    names.insert(it->path().filename().string());
  return names;
}

std::set<std::string> LockFiles(const std::string& folder) {
  std::set<std::string> locks;
  for (const std::string& name : Entries(folder))
    if (name.size() > 5 && name.substr(name.size() - 5) == ".lock") locks.insert(name);
  return locks;
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Nothing of the toolkit's or the engine's own English reaches the user.
void ExpectItalianOnly(const std::string& errors) {
  for (const char* foreign : {"wxWidgets", "assert", "Debug", "filesystem error", "I/O error", "No space left",
                              "File too large", "*** fbclient"})
    EXPECT_EQ(errors.find(foreign), std::string::npos) << foreign << " in:\n" << errors;
}

// Export and index files that are not regular files are refused at once, by name,
// before any database is held: no lock file stays, the register is untouched.
TEST(MigraDunvexClearEnds, ExportAndIndexFilesThatAreNoFilesAreRefusedAtOnce) {
  TempDir dir;
  importer_test::KaltroDevInstall(dir / "kaltro");
  importer_test::KaltroDevInstall(dir / "multi", true);
  fs::create_directories(dir / "tmp");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_directories(dir / "folder");
  WriteText(dir / "index-fifo.txt", "MULTIAZIENDA\r\n1\r\n001\r\n" + dir / "pipe" + "\r\n\r\n");
  WriteText(dir / "index-folder.txt", "MULTIAZIENDA\r\n1\r\n001\r\n" + dir / "folder" + "\r\n\r\n");
  WriteText(dir / "kaltro.ini", "");

  struct Case {
    const char* name;
    const char* kaltro;
    std::string file;     // the export or index file given to import
    std::string refused;  // the file the message names
    const char* why;
  };
  const Case cases[] = {
      {"a FIFO as the export file", "kaltro", dir / "pipe", dir / "pipe", "è una pipe (FIFO), non un file"},
      {"a folder as the export file", "kaltro", dir / "folder", dir / "folder", "è una cartella, non un file"},
      {"a device as the export file", "kaltro", "/dev/zero", "/dev/zero", "è un dispositivo, non un file"},
      {"a FIFO as the index file", "multi", dir / "pipe", dir / "pipe", "è una pipe (FIFO), non un file"},
      {"a FIFO listed in the index", "multi", dir / "index-fifo.txt", dir / "pipe", "è una pipe (FIFO), non un file"},
      {"a folder listed in the index", "multi", dir / "index-folder.txt", dir / "folder",
       "è una cartella, non un file"},
  };
  const long customers = Count(dir / "kaltro/Kaltro.fdb", "CLI_FOR");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = Migra("import " + Quote(dir / c.kaltro) + " " + Quote(c.file), dir.path(), dir / "tmp",
                              "KALTRO_CONFIG_FILE=" + Quote(dir / "kaltro.ini"));
    EXPECT_EQ(run.exitCode, 3) << run.errors;
    EXPECT_NE(run.errors.find("Impossibile aprire il file " + c.refused), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(c.why), std::string::npos) << run.errors;
    EXPECT_EQ(LockFiles(dir / c.kaltro), std::set<std::string>{});
    EXPECT_EQ(Entries(dir / "tmp"), std::set<std::string>{});
    ExpectItalianOnly(run.errors);
  }
  EXPECT_EQ(Count(dir / "kaltro/Kaltro.fdb", "CLI_FOR"), customers);
  EXPECT_EQ(Count(dir / "multi/Aziende.fdb", "AZIENDE"), 0);
}

// A settings file that is named and cannot be used stops every command that reaches
// Kaltro, naming the file, before anything is read or written: never the embedded
// engine and the default login in its place. A relative name is the current folder's.
TEST(MigraDunvexClearEnds, SettingsFileThatCannotBeUsedIsAnError) {
  TempDir dir;
  importer_test::KaltroDevInstall(dir / "kaltro");
  DemoArchive(dir / "dunvex", 20);
  fs::create_directories(dir / "tmp");
  fs::create_directories(dir / "cwd");
  fs::create_directories(dir / "folder.ini");
  ASSERT_EQ(mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
  WriteText(dir / "malformed.ini", "[Database]\nServer=127.0.0.1\nquesta riga non vuol dire nulla\n");
  WriteText(dir / "binary.ini", std::string("[Database]\n\0\x01\x02garbage", 18));
  WriteText(dir / "cwd/relative.ini", "[Database\nUtente=MERVO\n");

  struct Case {
    const char* name;
    std::string setting;  // KALTRO_CONFIG_FILE
    std::string named;    // the file the message names
    const char* why;
  };
  const Case cases[] = {
      {"missing", dir / "missing.ini", dir / "missing.ini", "non esiste"},
      {"a folder", dir / "folder.ini", dir / "folder.ini", "è una cartella, non un file"},
      {"a FIFO", dir / "fifo.ini", dir / "fifo.ini", "non è un file normale"},
      {"malformed", dir / "malformed.ini", dir / "malformed.ini", "non è valido: riga 3"},
      {"binary", dir / "binary.ini", dir / "binary.ini", "non è valido: riga 2"},
      {"relative, from the current folder", "relative.ini", dir / "cwd/relative.ini", "non è valido: riga 1"},
  };
  const std::string legacy = Quote(dir / "dunvex"), kaltro = Quote(dir / "kaltro");
  const std::string commands[] = {"import " + kaltro + " " + Quote(dir / "none.txt"), "run " + legacy + " " + kaltro,
                                  "check " + legacy + " " + kaltro, "verify " + legacy + " " + kaltro};
  const long customers = Count(dir / "kaltro/Kaltro.fdb", "CLI_FOR");
  for (const Case& c : cases)
    for (const std::string& command : commands) {
      SCOPED_TRACE(std::string(c.name) + ": " + command.substr(0, command.find(' ')));
      const Outcome run = Migra(command, dir / "cwd", dir / "tmp", "KALTRO_CONFIG_FILE=" + Quote(c.setting));
      EXPECT_EQ(run.exitCode, 3) << run.errors;
      EXPECT_NE(run.errors.find("Il file delle impostazioni \"" + c.named + "\" " + c.why), std::string::npos)
          << run.errors;
      EXPECT_NE(run.errors.find("KALTRO_CONFIG_FILE"), std::string::npos) << run.errors;
      EXPECT_EQ(run.out, "");
      ExpectItalianOnly(run.errors);
      EXPECT_EQ(Entries(dir / "tmp"), std::set<std::string>{});
    }
  EXPECT_EQ(Count(dir / "kaltro/Kaltro.fdb", "CLI_FOR"), customers);
  EXPECT_EQ(LockFiles(dir / "kaltro"), std::set<std::string>{});
}

// A run that ends leaves nothing in the temporary folder, whatever its end; after a
// failed import only its export file, kept for support, which the output names.
TEST(MigraDunvexClearEnds, RunsLeaveNothingInTheTemporaryFolder) {
  TempDir dir;
  DemoArchive(dir / "single", 60, 0, 2);
  DemoArchive(dir / "multi-legacy", 40, 2, 4);
  importer_test::KaltroDevInstall(dir / "kaltro");
  importer_test::KaltroDevInstall(dir / "multi", true);
  WriteText(dir / "kaltro.ini", "");
  const std::string settings = "KALTRO_CONFIG_FILE=" + Quote(dir / "kaltro.ini");

  struct Case {
    const char* name;
    std::string arguments;
    int exitCode;
  };
  const Case cases[] = {
      {"single-company run", "run " + Quote(dir / "single") + " " + Quote(dir / "kaltro"), 0},
      {"multi-company run", "run " + Quote(dir / "multi-legacy") + " " + Quote(dir / "multi"), 0},
      {"check with its trial import", "check " + Quote(dir / "single") + " " + Quote(dir / "kaltro"), 0},
      {"verify", "verify " + Quote(dir / "single") + " " + Quote(dir / "kaltro"), 0},
      {"multi-company check", "check " + Quote(dir / "multi-legacy") + " " + Quote(dir / "multi"), 0},
      {"refused extraction", "run " + Quote(dir / "none") + " " + Quote(dir / "kaltro"), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "tmp");
    fs::create_directories(dir / "tmp");
    const Outcome run = Migra(c.arguments, dir.path(), dir / "tmp", settings);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.errors << run.out;
    EXPECT_EQ(Entries(dir / "tmp"), std::set<std::string>{});
    EXPECT_EQ(run.out.find("conservato"), std::string::npos) << run.out;
  }

  // A single-company archive into a multi-company Kaltro: the import refuses the file.
  fs::remove_all(dir / "tmp");
  fs::create_directories(dir / "tmp");
  const Outcome failed = Migra("run " + Quote(dir / "single") + " " + Quote(dir / "multi") + " --no-check", dir.path(),
                               dir / "tmp", settings);
  EXPECT_EQ(failed.exitCode, 3) << failed.errors;
  const std::string kept = "File di esportazione conservato per l'assistenza: ";
  const std::size_t at = failed.out.find(kept);
  ASSERT_NE(at, std::string::npos) << failed.out;
  const std::string path = failed.out.substr(at + kept.size(), failed.out.find('\n', at) - at - kept.size());
  EXPECT_EQ(path.rfind(dir / "tmp/importa-", 0), 0u) << path;
  EXPECT_TRUE(fs::is_regular_file(path)) << path;
  // Kept on purpose: the next command does not take it for a killed run's leftover.
  Migra("verify " + Quote(dir / "none") + " " + Quote(dir / "kaltro"), dir.path(), dir / "tmp", settings);
  EXPECT_TRUE(fs::is_regular_file(path)) << path;
}

// What killed commands leave in the temporary folder goes with the next command of the
// same user; only our own folders whose owner is gone, nothing else.
TEST(MigraDunvexClearEnds, NextCommandRemovesWhatAKilledOneLeft) {
  TempDir dir;
  const std::string tmp = dir / "tmp";
  fs::create_directories(tmp);
  WriteText(dir / "kaltro.ini", "");
  // Left by killed runs: their lock file is there and nobody holds it.
  for (const std::string name : {"importa-a1b2c3", "migra-checkx1y2z3", "migra_dunvex_verificaq1w2e3"}) {
    fs::create_directories(tmp + "/" + name + "/kaltro");
    WriteText(tmp + "/" + name + "/.in-uso", "");
    WriteText(tmp + "/" + name + "/MV_export", "dati contabili");
    WriteText(tmp + "/" + name + "/kaltro/Kaltro.fdb", "copia");
  }
  // Not ours to remove: a folder kept on purpose (no lock file), one of a command still
  // at work (its lock held), one of another user, a link to a folder, another program's.
  fs::create_directories(tmp + "/importa-kept00");
  WriteText(tmp + "/importa-kept00/MV", "conservato");
  fs::create_directories(tmp + "/importa-held00");
  WriteText(tmp + "/importa-held00/.in-uso", "");
  fs::create_directories(dir / "elsewhere");
  WriteText(dir / "elsewhere/.in-uso", "");
  WriteText(dir / "elsewhere/dati", "non toccare");
  fs::create_directory_symlink(dir / "elsewhere", tmp + "/importa-link00");
  fs::create_directories(tmp + "/altro-programma");
  WriteText(tmp + "/altro-programma/.in-uso", "");
  fs::create_directories(tmp + "/importa-other0");
  WriteText(tmp + "/importa-other0/.in-uso", "");
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown((tmp + "/importa-other0").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown((tmp + "/importa-other0/.in-uso").c_str(), 65534, 65534), 0);
  }

  // The held one: a process of the user holds its lock, as a running command does.
  const std::string holder =
      "flock " + Quote(tmp + "/importa-held00/.in-uso") + " sleep 600 </dev/null >/dev/null 2>&1 & echo $! >" +
      Quote(dir / "holder.pid");
  ASSERT_EQ(std::system(("sh -c " + Quote(holder)).c_str()), 0);
  // Wait until it holds the lock: a lock attempt of our own fails then.
  for (int i = 0; i < 600 && std::system(("flock -n " + Quote(tmp + "/importa-held00/.in-uso") + " true").c_str()) == 0;
       ++i)
    usleep(100000);

  const Outcome run = Migra("verify " + Quote(dir / "none") + " " + Quote(dir / "none"), dir.path(), tmp,
                            "KALTRO_CONFIG_FILE=" + Quote(dir / "kaltro.ini"));
  EXPECT_EQ(run.exitCode, 4) << run.errors << run.out;
  std::set<std::string> expected = {"importa-kept00", "importa-held00", "importa-link00", "altro-programma"};
  if (root) expected.insert("importa-other0");
  EXPECT_EQ(Entries(tmp), expected);
  EXPECT_EQ(ReadAll(dir / "elsewhere/dati"), "non toccare");
  EXPECT_TRUE(fs::exists(tmp + "/importa-held00/.in-uso"));
  // flock and the sleep it waits for: a sleep left behind would keep the test's output
  // open for ten minutes.
  std::system(("pid=$(cat " + Quote(dir / "holder.pid") + "); kill $(pgrep -P $pid) $pid 2>/dev/null").c_str());
}

// A file-size limit (ulimit -f) ends the import with its Italian message and exit 3,
// not with the process killed by SIGXFSZ; nothing stays in the temporary folder.
TEST(MigraDunvexClearEnds, FileSizeLimitIsReportedInItalian) {
  TempDir dir;
  DemoArchive(dir / "dunvex", 300, 0, 6);
  importer_test::KaltroDevInstall(dir / "kaltro");
  fs::create_directories(dir / "tmp");
  WriteText(dir / "kaltro.ini", "");
  const std::string settings = "KALTRO_CONFIG_FILE=" + Quote(dir / "kaltro.ini");
  ASSERT_EQ(
      Migra("export " + Quote(dir / "dunvex") + " " + Quote(dir / "export.txt"), dir.path(), dir / "tmp", settings)
          .exitCode,
      0);
  // Room for the database as it is and a little more: the import needs far more.
  const auto size = fs::file_size(dir / "kaltro/Kaltro.fdb");
  const std::string limit = "ulimit -f " + std::to_string(size / 1024 + 64) + " &&";
  const Outcome run = Migra("import " + Quote(dir / "kaltro") + " " + Quote(dir / "export.txt"), dir.path(),
                            dir / "tmp", settings, limit);
  EXPECT_EQ(run.exitCode, 3) << run.errors;
  EXPECT_NE(run.errors.find("ha raggiunto la dimensione massima consentita"), std::string::npos) << run.errors;
  // The copy of the databases taken before the first write meets the limit first: the
  // run stops there, naming the file, and Kaltro.fdb is not touched.
  EXPECT_NE(run.errors.find(dir / "kaltro/Copia prima della migrazione"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("Gli archivi Kaltro non sono stati modificati"), std::string::npos) << run.errors;
  ExpectItalianOnly(run.errors);
  EXPECT_EQ(LockFiles(dir / "kaltro"), std::set<std::string>{});
  EXPECT_EQ(Entries(dir / "tmp"), std::set<std::string>{});
}

// A small tmpfs of its own, for a full disk; only root can mount one (CI runs as root).
class SmallDisk {
 public:
  SmallDisk(const std::string& path, std::size_t bytes) : path_(path) {
    fs::create_directories(path);
    mounted_ = mount("tmpfs", path.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes)).c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

// A full disk is named as such, with the file or the folder, in the import, in the
// restore of a company from the template, in the check's private copy and in verify's
// private export (never blamed on the archive); in Italian.
TEST(MigraDunvexClearEnds, FullDiskIsNamed) {
  TempDir dir;
  DemoArchive(dir / "dunvex", 300, 0, 6);
  DemoArchive(dir / "multi-legacy", 30, 1, 6);
  importer_test::KaltroDevInstall(dir / "kaltro");
  importer_test::KaltroDevInstall(dir / "multi", true);
  WriteText(dir / "kaltro.ini", "");
  fs::create_directories(dir / "tmp");
  const std::string settings = "KALTRO_CONFIG_FILE=" + Quote(dir / "kaltro.ini");
  ASSERT_EQ(
      Migra("export " + Quote(dir / "dunvex") + " " + Quote(dir / "export.txt"), dir.path(), dir / "tmp", settings)
          .exitCode,
      0);
  const auto kaltroSize = fs::file_size(dir / "kaltro/Kaltro.fdb");
  const auto registerSize = fs::file_size(dir / "multi/Aziende.fdb") + fs::file_size(dir / "multi/Kaltro.fbk");

  {  // The import: the Kaltro folder on a disk with little room beyond the database.
    SmallDisk disk(dir / "full-kaltro", kaltroSize + 96 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "a tmpfs needs root";
    fs::copy(dir / "kaltro", dir / "full-kaltro", fs::copy_options::recursive);
    const Outcome run = Migra("import " + Quote(dir / "full-kaltro") + " " + Quote(dir / "export.txt"), dir.path(),
                              dir / "tmp", settings);
    EXPECT_EQ(run.exitCode, 3) << run.errors;
    // The copy taken before the first write needs the room first: the full disk is named
    // with the folder, before anything is written.
    EXPECT_NE(run.errors.find("Disco pieno"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(dir / "full-kaltro/"), std::string::npos) << run.errors;
    ExpectItalianOnly(run.errors);
    EXPECT_EQ(LockFiles(dir / "full-kaltro"), std::set<std::string>{});
  }
  {  // The restore of a company from the template: room for the register only.
    SmallDisk disk(dir / "full-multi", registerSize + 64 * 1024);
    ASSERT_TRUE(disk.mounted());
    fs::copy(dir / "multi", dir / "full-multi", fs::copy_options::recursive);
    const Outcome run = Migra("run " + Quote(dir / "multi-legacy") + " " + Quote(dir / "full-multi") + " --no-check",
                              dir.path(), dir / "tmp", settings);
    EXPECT_EQ(run.exitCode, 3) << run.errors;
    EXPECT_NE(run.errors.find("Disco pieno"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(dir / "full-multi/"), std::string::npos) << run.errors;
    ExpectItalianOnly(run.errors);
  }
  {  // check: room for its export files, not for its private copy of Kaltro.fdb.
    SmallDisk disk(dir / "full-tmp", 1024 * 1024);
    ASSERT_TRUE(disk.mounted());
    const Outcome check =
        Migra("check " + Quote(dir / "dunvex") + " " + Quote(dir / "kaltro"), dir.path(), dir / "full-tmp", settings);
    EXPECT_NE(check.exitCode, 0) << check.errors << check.out;
    EXPECT_NE((check.errors + check.out).find("Disco pieno"), std::string::npos) << check.errors << check.out;
    EXPECT_NE((check.errors + check.out).find(dir / "full-tmp/"), std::string::npos) << check.errors << check.out;
    ExpectItalianOnly(check.errors + check.out);
    EXPECT_EQ(Entries(dir / "full-tmp"), std::set<std::string>{});
  }
  {  // verify: no room for its private export of the archive.
    SmallDisk disk(dir / "full-tmp", 16 * 1024);
    ASSERT_TRUE(disk.mounted());
    const Outcome verify =
        Migra("verify " + Quote(dir / "dunvex") + " " + Quote(dir / "kaltro"), dir.path(), dir / "full-tmp", settings);
    EXPECT_NE(verify.exitCode, 0);
    EXPECT_NE((verify.errors + verify.out).find("Disco pieno"), std::string::npos) << verify.errors << verify.out;
    EXPECT_EQ((verify.errors + verify.out).find("Impossibile leggere l'archivio"), std::string::npos) << verify.out;
    ExpectItalianOnly(verify.errors + verify.out);
    EXPECT_EQ(Entries(dir / "full-tmp"), std::set<std::string>{});
  }
}

// Paths taken as bytes or refused clearly: a company folder whose name is not UTF-8 is
// refused naming it (never imported into "Kaltro_?.fdb"); a temporary folder with a line
// end in its name cannot make a corrupt index pass; ":" in a local Kaltro path is named
// as the reason, not met as an unreachable server.
TEST(MigraDunvexClearEnds, OddPathsAreTakenFaithfullyOrRefused) {
  TempDir dir;
  DemoArchive(dir / "multi-legacy", 20, 1, 8);
  DemoArchive(dir / "single", 30, 0, 8);
  importer_test::KaltroDevInstall(dir / "multi", true);
  WriteText(dir / "kaltro.ini", "");
  const std::string settings = "KALTRO_CONFIG_FILE=" + Quote(dir / "kaltro.ini");
  fs::create_directories(dir / "tmp");

  {  // "AZ_" followed by a Latin-1 byte.
    fs::create_directories(dir / "latin1");
    fs::copy(dir / "multi-legacy/AZ_001", dir / "latin1/AZ_caff\xE8", fs::copy_options::recursive);
    const Outcome run =
        Migra("run " + Quote(dir / "latin1") + " " + Quote(dir / "multi"), dir.path(), dir / "tmp", settings);
    EXPECT_EQ(run.exitCode, 4) << run.errors << run.out;
    EXPECT_NE((run.errors + run.out).find("caratteri validi"), std::string::npos) << run.errors << run.out;
    EXPECT_EQ(Count(dir / "multi/Aziende.fdb", "AZIENDE"), 0);
    for (const std::string& name : Entries(dir / "multi")) EXPECT_EQ(name.find("Kaltro_"), std::string::npos) << name;
  }
  {  // TMPDIR with a line end: the index cannot list the company files.
    const std::string odd = dir / "riga\nnuova";
    fs::create_directories(odd);
    const Outcome run =
        Migra("export " + Quote(dir / "multi-legacy") + " " + Quote(dir / "index.txt") + " --multi-company", dir.path(),
              odd, settings);
    EXPECT_EQ(run.exitCode, 4) << run.errors;
    EXPECT_NE(run.errors.find("contiene un a capo nel nome"), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(dir / "index.txt"));
    EXPECT_EQ(Entries(odd), std::set<std::string>{});
  }
  {  // ":" in the Kaltro folder's path: Firebird would take it for a server, even for its
     // embedded engine; every command that reaches Kaltro says so before anything.
    importer_test::KaltroDevInstall(dir / "plain");
    fs::rename(dir / "plain", dir / "copia:2024");
    const std::string before = ReadAll(dir / "copia:2024/Kaltro.fdb");
    WriteText(dir / "export.txt", "");
    const std::string kaltro = Quote(dir / "copia:2024"), legacy = Quote(dir / "single");
    for (const std::string& command :
         {"run " + legacy + " " + kaltro, "import " + kaltro + " " + Quote(dir / "export.txt"),
          "check " + legacy + " " + kaltro, "verify " + legacy + " " + kaltro}) {
      SCOPED_TRACE(command.substr(0, command.find(' ')));
      const Outcome run = Migra(command, dir.path(), dir / "tmp", settings);
      EXPECT_EQ(run.exitCode, 3) << run.errors << run.out;
      EXPECT_NE(run.errors.find("La cartella di Kaltro \"" + dir / "copia:2024/\" contiene \":\""), std::string::npos)
          << run.errors;
      EXPECT_EQ(run.errors.find("Impossibile connettersi al server"), std::string::npos) << run.errors;
      EXPECT_EQ(Entries(dir / "tmp"), std::set<std::string>{});
    }
    EXPECT_TRUE(ReadAll(dir / "copia:2024/Kaltro.fdb") == before);
    EXPECT_EQ(LockFiles(dir / "copia:2024"), std::set<std::string>{});
  }
}

}  // namespace

namespace {

// A legacy folder that is there but cannot be listed is named as unreadable, never as
// missing. Root reads every folder: as root the program runs as "nobody" for this.
TEST(MigraDunvexClearEnds, UnreadableLegacyFolderIsNamedAsSuch) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  fs::create_directories(dir / "tmp");
  ASSERT_EQ(chmod((dir / "tmp").c_str(), 0777), 0);
  fs::create_directories(dir / "legacy");
  const bool root = geteuid() == 0;
  // Owner-only for root's folder (nobody may not enter), nobody at all otherwise.
  ASSERT_EQ(chmod((dir / "legacy").c_str(), root ? 0700 : 0), 0);
  const std::string asOtherUser = root ? " setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
  for (const std::string command :
       {"export " + Quote(dir / "legacy") + " " + Quote(dir / "tmp/out.txt"), "check " + Quote(dir / "legacy")}) {
    SCOPED_TRACE(command.substr(0, command.find(' ')));
    const Outcome run = Migra(command, dir.path(), dir / "tmp", "HOME=" + Quote(dir / "tmp") + asOtherUser);
    EXPECT_EQ(run.exitCode, 4) << run.errors << run.out;
    const std::string said = run.errors + run.out;
    EXPECT_NE(said.find("La cartella \"" + dir / "legacy"), std::string::npos) << said;
    EXPECT_NE(said.find("esiste ma non si può leggere (permesso negato)"), std::string::npos) << said;
    EXPECT_EQ(said.find("non esiste\n"), std::string::npos) << said;
  }
  chmod((dir / "legacy").c_str(), 0700);
}

}  // namespace
