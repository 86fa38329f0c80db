// migra_dunvex import: the run without windows, its summary on stdout, its messages on
// stderr and its exit codes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "test_support.h"

namespace {

using importer_test::ExportFileBuilder;
using importer_test::TempDir;

struct Result {
  int exitCode;
  std::string out, err;
};

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

Result Import(const TempDir& dir, const std::string& arguments) {
  const std::string program = std::string(std::getenv("PROJECT_BINARY_DIR")) + "/bin/migra_dunvex";
  const std::string command = "KALTRO_CONFIG_FILE='" + dir / "kaltro.ini" + "' '" + program + "' import " +
                              arguments + " >'" + dir / "out.txt" + "' 2>'" + dir / "err.txt" + "'";
  const int status = std::system(command.c_str());
  return Result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(dir / "out.txt"), Read(dir / "err.txt")};
}

TEST(CliImport, SingleCompanyPrintsOneLinePerSectionAndTheTotals) {
  TempDir dir;
  importer_test::KaltroDevInstall(dir.path());
  ExportFileBuilder file(2);
  file.section("TabellaAspettoBeni", {{"1", "Sfuso"}, {"2", "Scatole"}}).restOfFileEmpty();
  file.write(dir / "e.txt");

  const Result r = Import(dir, "'" + dir.path() + "' '" + dir / "e.txt" + "'");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("TabellaAspettoBeni"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2 record nel file         2 righe scritte"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Totale: 45 sezioni"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("L'importazione dati e' terminata con successo"), std::string::npos) << r.err;
}

TEST(CliImport, StructureErrorEndsWithThreeAndRollsBack) {
  TempDir dir;
  importer_test::KaltroDevInstall(dir.path());
  ExportFileBuilder file(1);
  file.section("TabellaAspettoBeni", {{"1", "Sfuso"}}).line("Sbagliato");
  file.write(dir / "e.txt");

  const Result r = Import(dir, "'" + dir.path() + "' '" + dir / "e.txt" + "'");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.err.find("Errore nella struttura del file da importare: BancheAppoggio"), std::string::npos) << r.err;
  EXPECT_EQ(importer_test::Count(dir / "Kaltro.fdb", "TAB_ASPETTO_BENI"), 0);
}

TEST(CliImport, MultiCompanyIndexUsesTheTemplateBackup) {
  TempDir dir;
  importer_test::KaltroDevInstall(dir.path(), true);
  ExportFileBuilder file(1);
  file.section("TabellaAspettoBeni", {{"1", "Sfuso"}}).restOfFileEmpty();
  file.write(dir / "MV_1.tmp");
  std::ofstream(dir / "index.txt", std::ios::binary)
      << "MULTIAZIENDA\r\n1\r\nROSSI\r\n" << dir / "MV_1.tmp" << "\r\n\r\n";

  const Result r =
      Import(dir, "'" + dir.path() + "' '" + dir / "index.txt" + "' --template '" + dir / "Kaltro.fbk" + "'");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find(dir / "Kaltro_ROSSI.fdb"), std::string::npos) << r.out;
  EXPECT_EQ(importer_test::Text(dir / "Kaltro_ROSSI.fdb", "SELECT DESCRIZIONE FROM TAB_ASPETTO_BENI"), "Sfuso");
}

TEST(CliImport, WrongUsageEndsWithTwo) {
  TempDir dir;
  EXPECT_EQ(Import(dir, "").exitCode, 2);
  EXPECT_EQ(Import(dir, "a b c").exitCode, 2);
  EXPECT_EQ(Import(dir, "a b --nonesiste").exitCode, 2);
}

}  // namespace
