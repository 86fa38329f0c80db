// "migra_dunvex export": exit codes, stderr, and an output path left as it was found
// after a refusal or a failure (a full disk, the archive given as the output), and two
// exports to one path that cannot mix.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "legacy_fixture.h"

namespace {

struct ProgramRun {
  int exitCode;
  std::string errors;
};

ProgramRun runExport(const std::string& arguments, const fixture::TempFolder& temp) {
  const std::string command =
      "'" + fixture::program("migra_dunvex") + "' export " + arguments + " 2>'" + (temp / "stderr.txt") + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, fixture::readFile(temp / "stderr.txt")};
}

TEST(CliExport, WritesTheExportFile) {
  fixture::TempFolder temp;
  fixture::writeArchive(temp / "Dunvex.mdb", fixture::kCompanyRow + std::string(
      "INSERT INTO Magazzino (codice, Collocazione) VALUES ('A', '3');\n"));
  const ProgramRun plain = runExport("'" + temp.path() + "' '" + (temp / "out.txt") + "'", temp);
  EXPECT_EQ(plain.exitCode, 0) << plain.errors;
  // Without the department option nobody is asked: line 2 is "F".
  EXPECT_EQ(fixture::readFile(temp / "out.txt").substr(0, 9), " 2 \r\nF\r\nT");

  const ProgramRun department =
      runExport("'" + temp.path() + "' '" + (temp / "out.txt") + "' --department-from-location", temp);
  EXPECT_EQ(department.exitCode, 0) << department.errors;
  EXPECT_EQ(fixture::readFile(temp / "out.txt").substr(0, 9), " 2 \r\nT\r\nT");
}

TEST(CliExport, RefusalsGiveExitCodeFourAndLeaveTheOutputAsItWas) {
  fixture::TempFolder temp;
  fixture::writeArchive(temp / "Dunvex.mdb",
                        "DROP TABLE DatiAzienda; CREATE TABLE DatiAzienda (RagioneSociale1 Text(50));\n");
  fixture::writeFile(temp / "out.txt", "older");
  const ProgramRun precheck = runExport("'" + temp.path() + "' '" + (temp / "out.txt") + "'", temp);
  EXPECT_EQ(precheck.exitCode, 4);
  EXPECT_NE(precheck.errors.find("Gli archivi di Dunvex contabilità non sono aggiornati."), std::string::npos);
  EXPECT_EQ(fixture::readFile(temp / "out.txt"), "older");

  const ProgramRun folder = runExport("'" + (temp / "none") + "' '" + (temp / "out.txt") + "'", temp);
  EXPECT_EQ(folder.exitCode, 4);
  EXPECT_EQ(folder.errors, "La cartella specificata non esiste\n");
  EXPECT_EQ(fixture::readFile(temp / "out.txt"), "older");

  EXPECT_EQ(runExport("'" + temp.path() + "'", temp).exitCode, 2);
}

TEST(CliExport, ArchiveGivenAsTheOutputIsRefusedUntouched) {
  fixture::TempFolder temp;
  fixture::writeArchive(temp / "Dunvex.mdb", fixture::kCompanyRow);
  const std::string archive = fixture::readFile(temp / "Dunvex.mdb");
  const ProgramRun run = runExport("'" + temp.path() + "' '" + (temp / "Dunvex.mdb") + "'", temp);
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_EQ(run.errors, "Il file di destinazione \"" + (temp / "Dunvex.mdb") + "\" è l'archivio \"" +
                            (temp / "Dunvex.mdb") + "\" da esportare: scegliere un altro file di destinazione.\n");
  EXPECT_EQ(fixture::readFile(temp / "Dunvex.mdb"), archive);
}

// Runs the export in a child whose files may not grow beyond `limit` bytes, with SIGXFSZ
// as the system leaves it (which would kill the program) or ignored: either way a write
// past the limit must fail as on a full disk.
int exportWithFileSizeLimit(const std::string& folder, const std::string& output, const std::string& errors,
                            rlim_t limit, bool ignoreSignal) {
  const pid_t child = fork();
  if (child == 0) {
    std::freopen(errors.c_str(), "w", stderr);
    signal(SIGXFSZ, ignoreSignal ? SIG_IGN : SIG_DFL);
    const rlimit small{limit, limit};
    setrlimit(RLIMIT_FSIZE, &small);
    const std::string program = fixture::program("migra_dunvex");
    execl(program.c_str(), program.c_str(), "export", folder.c_str(), output.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CliExport, FullDiskIsNamedAndLeavesTheOutputAsItWas) {
  fixture::TempFolder temp;
  fixture::makeFolder(temp / "legacy");
  fixture::writeArchive(temp / "legacy/Dunvex.mdb",
                        std::string(fixture::kCompanyRow) +
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                            "INSERT INTO TabellaAspettoBeni (idRecord, Descrizione) SELECT i, 'Voce' FROM n;\n");
  fixture::writeFile(temp / "out.txt", "older");
  for (const bool ignoreSignal : {false, true}) {
    SCOPED_TRACE(ignoreSignal ? "SIGXFSZ ignored" : "SIGXFSZ as the system leaves it");
    EXPECT_EQ(exportWithFileSizeLimit(temp / "legacy", temp / "out.txt", temp / "stderr.txt", 8192, ignoreSignal), 4);
    const std::string errors = fixture::readFile(temp / "stderr.txt");
    EXPECT_NE(errors.find("n. 61 "), std::string::npos) << errors;
    EXPECT_NE(errors.find("Il file \"" + (temp / "out.txt") + "\" ha raggiunto la dimensione massima consentita"),
              std::string::npos)
        << errors;
    EXPECT_EQ(errors.find("Errore di accesso al percorso/file"), std::string::npos) << errors;
    EXPECT_EQ(fixture::readFile(temp / "out.txt"), "older");
    EXPECT_EQ(fixture::listFolder(temp.path()), (std::vector<std::string>{"legacy", "out.txt", "stderr.txt"}));
  }
}

// Another program holding the archive: a POSIX record lock on "Dunvex.mdb", or a
// "Dunvex.ldb" beside it that is locked, refuses the export; a "Dunvex.ldb" that nobody
// holds is a leftover and does not.
TEST(CliExport, ArchiveOpenInAnotherProgramIsRefused) {
  struct Case {
    const char* name;
    const char* file;  // in the legacy folder
    enum { kNone, kRecord, kWhole } lock;
    bool refused;
  };
  const Case cases[] = {
      {"record lock on the archive", "Dunvex.mdb", Case::kRecord, true},
      {"record lock on Dunvex.ldb", "Dunvex.ldb", Case::kRecord, true},
      {"whole-file lock on Dunvex.ldb", "Dunvex.ldb", Case::kWhole, true},
      {"Dunvex.ldb that nobody holds", "Dunvex.ldb", Case::kNone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempFolder temp;
    fixture::makeFolder(temp / "legacy");
    fixture::writeArchive(temp / "legacy/Dunvex.mdb", fixture::kCompanyRow);
    const std::string locked = temp / (std::string("legacy/") + c.file);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = -1;
    if (c.lock == Case::kNone) {
      fixture::writeFile(locked, "");
    } else {
      holder = fork();
      if (holder == 0) {
        const int fd = open(locked.c_str(), O_RDWR | O_CREAT, 0600);
        if (c.lock == Case::kRecord) {
          struct flock range {};
          range.l_type = F_WRLCK;
          range.l_whence = SEEK_SET;
          range.l_start = 0;
          range.l_len = 1;  // one byte is enough to hold a file
          fcntl(fd, F_SETLKW, &range);
        } else {
          flock(fd, LOCK_EX);
        }
        if (write(ready[1], "x", 1) != 1) _exit(1);
        pause();
        _exit(0);
      }
      char byte;
      ASSERT_EQ(read(ready[0], &byte, 1), 1);
    }
    const ProgramRun run = runExport("'" + (temp / "legacy") + "' '" + (temp / "out.txt") + "'", temp);
    if (holder > 0) {
      kill(holder, SIGKILL);
      waitpid(holder, nullptr, 0);
    }
    close(ready[0]);
    close(ready[1]);
    if (c.refused) {
      EXPECT_EQ(run.exitCode, 4) << run.errors;
      EXPECT_NE(run.errors.find("l'archivio è aperto da un altro programma: chiudere Dunvex"), std::string::npos)
          << run.errors;
      EXPECT_FALSE(fixture::exists(temp / "out.txt"));
    } else {
      EXPECT_EQ(run.exitCode, 0) << run.errors;
    }
  }
}

// Two exports at once to one path: each writes its own new file and the path ends up
// holding one of them whole, byte for byte the same as an export made alone.
TEST(CliExport, TwoExportsToOnePathDoNotMix) {
  fixture::TempFolder temp;
  fixture::makeFolder(temp / "one");
  fixture::makeFolder(temp / "two");
  const std::string rows =
      std::string(fixture::kCompanyRow) +
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
      "INSERT INTO TabellaAspettoBeni (idRecord, Descrizione) SELECT i, 'Voce ' || i FROM n;\n";
  fixture::writeArchive(temp / "one/Dunvex.mdb", rows);
  fixture::writeArchive(temp / "two/Dunvex.mdb", rows);
  ASSERT_EQ(runExport("'" + (temp / "one") + "' '" + (temp / "alone.txt") + "'", temp).exitCode, 0);

  const std::string program = fixture::program("migra_dunvex");
  std::vector<pid_t> children;
  for (const std::string folder : {temp / "one", temp / "two"}) {
    const pid_t child = fork();
    if (child == 0) {
      const std::string output = temp / "shared.txt";
      execl(program.c_str(), program.c_str(), "export", folder.c_str(), output.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(fixture::readFile(temp / "shared.txt"), fixture::readFile(temp / "alone.txt"));
}

}  // namespace
