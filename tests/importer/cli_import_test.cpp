// migra_dunvex import: the run without windows, its summary on stdout, its messages on
// stderr and its exit codes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "exportfile/section_catalogue.h"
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

// Stopped in the second transaction: the report keeps the first transaction's rows as
// written, shows the second's as rolled back and claims no row check.
TEST(CliImport, StoppedRunReportsWhatWasCommittedAndWhatRolledBack) {
  TempDir dir;
  importer_test::KaltroDevInstall(dir.path());
  const exportfile::catalogue::SectionSpec* items = exportfile::catalogue::findSection("Magazzino");
  ASSERT_NE(items, nullptr);
  std::vector<std::string> item;
  for (const auto& line : items->lines) {
    item.push_back(line.key ? "1" : "");
    if (line.rule == exportfile::catalogue::ImportRule::Memo) item.push_back(ExportFileBuilder::endOfMemoMarker());
  }
  ExportFileBuilder file(3);
  file.section("TabellaAspettoBeni", {{"1", "Sfuso"}, {"2", "Scatole"}})
      .emptySectionsUpTo("Magazzino")
      .section("Magazzino", {item})
      .line("Sbagliato");
  file.write(dir / "e.txt");

  const Result r = Import(dir, "'" + dir.path() + "' '" + dir / "e.txt" + "'");
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_NE(r.err.find("Errore nella struttura del file da importare: BarcodeMagazzino"), std::string::npos) << r.err;
  for (const char* expected :
       {"TabellaAspettoBeni                 2 record nel file         2 righe scritte",
        "Magazzino                          1 record nel file         1 righe annullate",
        "2 righe scritte, 1 righe annullate",
        "Transazione 1 (da TabellaAspettoBeni a LinkAgentiCliFor): confermata",
        "Transazione 2 (da Magazzino a StampaPersonalizzata2): annullata (rollback)",
        "Transazione 3 (da TestataFattAcc a RigheOrdForn): non eseguita",
        "Controllo righe non eseguito"})
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n---\n" << r.out;
  EXPECT_EQ(r.out.find("Controllo righe:"), std::string::npos) << r.out;
  EXPECT_EQ(importer_test::Count(dir / "Kaltro.fdb", "TAB_ASPETTO_BENI"), 2);
  EXPECT_EQ(importer_test::Count(dir / "Kaltro.fdb", "MAGAZZINO"), 0);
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

// A device that never ends a line given as the export file: the reader stops at its line
// cap with the structure error, before any database is touched.
TEST(CliImport, FileThatNeverEndsALineStopsWithAStructureError) {
  TempDir dir;
  importer_test::KaltroDevInstall(dir.path());
  const Result r = Import(dir, "'" + dir.path() + "' /dev/zero");
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_NE(r.err.find("Errore nella struttura del file da importare: la riga 1 (nell'intestazione) supera"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("Controllo righe non eseguito"), std::string::npos) << r.out;
}

TEST(CliImport, WrongUsageEndsWithTwo) {
  TempDir dir;
  EXPECT_EQ(Import(dir, "").exitCode, 2);
  EXPECT_EQ(Import(dir, "a b c").exitCode, 2);
  EXPECT_EQ(Import(dir, "a b --nonesiste").exitCode, 2);
}

}  // namespace
