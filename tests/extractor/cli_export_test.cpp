// "migra_dunvex export": exit codes, stderr, and no file after a refusal.
#include <gtest/gtest.h>

#include <sys/wait.h>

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

TEST(CliExport, RefusalsGiveExitCodeFourAndNoFile) {
  fixture::TempFolder temp;
  fixture::writeArchive(temp / "Dunvex.mdb",
                        "DROP TABLE DatiAzienda; CREATE TABLE DatiAzienda (RagioneSociale1 Text(50));\n");
  fixture::writeFile(temp / "out.txt", "older");
  const ProgramRun precheck = runExport("'" + temp.path() + "' '" + (temp / "out.txt") + "'", temp);
  EXPECT_EQ(precheck.exitCode, 4);
  EXPECT_NE(precheck.errors.find("Gli archivi di Dunvex contabilità non sono aggiornati."), std::string::npos);
  EXPECT_FALSE(fixture::exists(temp / "out.txt"));

  const ProgramRun folder = runExport("'" + (temp / "none") + "' '" + (temp / "out.txt") + "'", temp);
  EXPECT_EQ(folder.exitCode, 4);
  EXPECT_EQ(folder.errors, "La cartella specificata non esiste\n");

  EXPECT_EQ(runExport("'" + temp.path() + "'", temp).exitCode, 2);
}

}  // namespace
