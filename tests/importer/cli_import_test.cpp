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

// shellPrefix: shell words run before the program (environment, limits).
Result Import(const TempDir& dir, const std::string& arguments, const std::string& shellPrefix = "") {
  const std::string program = std::string(std::getenv("PROJECT_BINARY_DIR")) + "/bin/migra_dunvex";
  std::ofstream(dir / "kaltro.ini", std::ios::app).close();  // named, so it must exist: empty gives the defaults
  const std::string command = shellPrefix + "KALTRO_CONFIG_FILE='" + dir / "kaltro.ini" + "' '" + program + "' import " +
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

// A file that never ends a line given as the export file: the reader stops at its line
// cap with the structure error, before any record is written.
TEST(CliImport, FileThatNeverEndsALineStopsWithAStructureError) {
  TempDir dir;
  importer_test::KaltroDevInstall(dir.path());
  std::ofstream(dir / "zeros.txt", std::ios::binary) << std::string((4u << 20) + 16, '\0');
  const Result r = Import(dir, "'" + dir.path() + "' '" + dir / "zeros.txt" + "'");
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

// A process that never chose a locale (LC_ALL=C) still reaches a folder with an accented
// name: file names go to the engine as UTF-8.
TEST(CliImport, AccentedKaltroFolderWithoutAnyLocale) {
  TempDir dir;
  const std::string folder = dir / "Societ\xC3\xA0";
  importer_test::KaltroDevInstall(folder);
  ExportFileBuilder file(1);
  file.section("TabellaAspettoBeni", {{"1", "Sfuso"}}).restOfFileEmpty();
  file.write(dir / "e.txt");
  const Result r = Import(dir, "'" + folder + "' '" + dir / "e.txt" + "'", "LC_ALL=C LANG=C ");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(importer_test::Text(folder + "/Kaltro.fdb", "SELECT DESCRIZIONE FROM TAB_ASPETTO_BENI"), "Sfuso");
}

// A restore that cannot complete: the file-size limit stops the engine's writes half way
// through the new company database (above the register's size, below a restored
// database's). Whether the shell ignores the limit's signal or not, the program does:
// the error ends the run (exit 3) with the Italian message, no half-made
// "Kaltro_<code>.fdb" stays for the next run to adopt, and the next run works.
TEST(CliImport, RestoreStoppedHalfWayLeavesNothingTheNextRunAdopts) {
  const struct {
    const char* what;
    const char* shellPrefix;
  } kCases[] = {
      {"signal ignored by the shell", "trap '' XFSZ; ulimit -f 5000; "},
      {"signal as the system leaves it", "ulimit -f 5000; "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    importer_test::KaltroDevInstall(dir.path(), true);
    ExportFileBuilder file(1);
    file.section("TabellaAspettoBeni", {{"1", "Sfuso"}}).restOfFileEmpty();
    file.write(dir / "e.txt");
    std::ofstream(dir / "indice.txt", std::ios::binary) << "MULTIAZIENDA\r\n1\r\nROSSI\r\n" + dir / "e.txt" + "\r\n";
    const std::string arguments =
        "'" + dir.path() + "' '" + dir / "indice.txt" + "' --template '" + dir / "Kaltro.fbk" + "'";

    const Result failed = Import(dir, arguments, c.shellPrefix);
    EXPECT_EQ(failed.exitCode, 3) << failed.err;
    EXPECT_NE(failed.err.find("Il file \"" + dir / "Kaltro_ROSSI.fdb.ripristino" +
                              "\" ha raggiunto la dimensione massima consentita"),
              std::string::npos)
        << failed.err;
    EXPECT_EQ(failed.err.find("File too large"), std::string::npos) << failed.err;
    EXPECT_FALSE(importer_test::FileExists(dir / "Kaltro_ROSSI.fdb.ripristino"));
    EXPECT_FALSE(importer_test::FileExists(dir / "Kaltro_ROSSI.fdb"));

    const Result next = Import(dir, arguments);
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(importer_test::Text(dir / "Kaltro_ROSSI.fdb", "SELECT DESCRIZIONE FROM TAB_ASPETTO_BENI"), "Sfuso");
    EXPECT_FALSE(importer_test::FileExists(dir / "Kaltro_ROSSI.fdb.ripristino"));
    EXPECT_EQ(next.err.find("Ripristino non eseguito"), std::string::npos) << next.err;
  }
}

// The private temporary folder cannot be made: the message is Italian.
TEST(CliRun, TemporaryFolderThatCannotBeMadeIsReportedInItalian) {
  TempDir dir;
  importer_test::KaltroDevInstall(dir / "kaltro");
  const std::string program = std::string(std::getenv("PROJECT_BINARY_DIR")) + "/bin/migra_dunvex";
  // TMPDIR names a folder where nobody, root included, can make a folder.
  std::ofstream(dir / "kaltro.ini", std::ios::app).close();
  const std::string command = "TMPDIR=/proc KALTRO_CONFIG_FILE='" + dir / "kaltro.ini" + "' '" + program +
                              "' run '" + dir.path() + "' '" + dir / "kaltro" + "' >/dev/null 2>'" + dir / "err.txt" +
                              "'";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << status;
  EXPECT_NE(Read(dir / "err.txt").find("Impossibile creare la cartella temporanea in /proc/"),
            std::string::npos)
      << Read(dir / "err.txt");
}

}  // namespace
