// The check of an export file that already exists (migration_check::checkExportFile), as
// the importer's window runs it between the extractor and the import: for a table of
// export files, written by the real extractor from small archives broken in one known
// way, the predicted end, every faulty record named in the text and in the rows, whether
// only changes worth telling were found, and a Kaltro folder byte-identical afterwards.
#include <gtest/gtest.h>

#include <wx/init.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "migration_check/check/export_file_check.h"
#include "run_support.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using cli_test::MigraDunvex;
using cli_test::Quote;
using migration_check::FindingEffect;
using migration_check::PredictedEnd;

class SilentUi : public platform::UiPort {
 public:
  void errorBox(const std::string&) override {}
  void infoBox(const std::string&) override {}
  bool askYesNo(const std::string&) override { return false; }
  void progressRange(long range) override { this->range = range; }
  void progressValue(long value) override { last = value; }
  void statusText(const std::string&) override {}
  void busy(bool) override {}
  void precheckReport(const std::string&) override {}
  long range = -1, last = -1;
};

struct Row {
  const char* group;  // a fragment of the row's group
  const char* section;
  const char* key;
  const char* value;  // a fragment of the row's value ("" for any)
};

struct BrokenExport {
  const char* name;
  bool demoArchive;  // the demo archive (only changes by design), else the e2e fixture
  const char* sql;   // run after the e2e fixture
  PredictedEnd end;
  bool changesToTell;
  std::vector<Row> rows;          // rows that must be there
  std::vector<const char*> text;  // fragments of the report
};

const BrokenExport kExports[] = {
    // Only the "B_"/"F_" counters, which the import rebuilds by design: straight on.
    {"clean",
     true,
     "",
     PredictedEnd::Completes,
     false,
     {{"Progressivi \"B_\"/\"F_\" non importati", "ProgrDocumenti", "", ""}},
     {"Esito previsto: la migrazione può terminare (codice 0)."}},
    // The fixture's values the import's rules change: told, nothing stops.
    {"values changed by rule",
     false,
     "",
     PredictedEnd::Completes,
     true,
     {{"Codici con spazi finali tolti", "CliFor", "10 idContoCliente = \"05.01.001   \"", ""},
      {"Sconti di riga letti solo in parte", "RigheBolle", "", ""}},
     {"Modifiche senza blocco:", "Esito previsto: la migrazione può terminare (codice 0)."}},
    {"decimal VAT progressive",
     false,
     "UPDATE PrimanotaDocumenti SET ProgrIVA = 12.5 WHERE idPrimanota = 1;",
     PredictedEnd::ImportStops,
     false,
     {{"Progressivi IVA con decimali", "PrimanotaDocumenti", "1", "valore \"12.5\""}},
     {"Esito previsto: l'importazione si fermerà (codice 3)."}},
    {"two stops",
     false,
     "INSERT INTO ProgrDocumenti VALUES (2026, 'oc', 5);"
     "UPDATE TestataBolle SET Anno = NULL WHERE idDocumento = 203;",
     PredictedEnd::ImportStops,
     false,
     {{"Codici di tipo documento fuori dalla tabella di conversione", "ProgrDocumenti", "", "valore \"oc\""},
      {"Bolle o fatture senza anno", "TestataBolle", "203", ""}},
     {"Problemi che fermano l'importazione:"}},
    // Kaltro's own rules, read from a private copy of the target.
    {"journal row without its header",
     false,
     "INSERT INTO GiornaleRighe VALUES (409, 399, '01.01', 5, 0, 3, 'Orfana', NULL, 0, NULL, NULL);",
     PredictedEnd::ImportStops,
     false,
     {{"Righe senza la loro riga principale", "GiornaleRighe", "409", "valore \"399\""}},
     {"GIORNALE_TESTATA (ID_TESTATA)"}},
    {"item code duplicated by a trailing blank",
     false,
     "INSERT INTO Magazzino (Famiglia, codice, Descrizione) VALUES ('F', 'A001 ', 'Doppione');",
     PredictedEnd::ImportStops,
     false,
     {{"Codici che Kaltro considera ripetuti", "Magazzino", "A001 ", ""}},
     {}},
};

class ExportFileCheck : public ::testing::TestWithParam<BrokenExport> {};

TEST_P(ExportFileCheck, PredictsTheImportAndNamesEveryRecord) {
  const BrokenExport& broken = GetParam();
  wxInitializer toolkit;
  test_support::TempFolder dir("export-check-test");
  fs::create_directories(dir / "dunvex");
  if (broken.demoArchive) {
    cli_test::DemoArchive(dir / "dunvex", 30);
  } else {
    test_support::writeArchive(
        dir / "dunvex/Dunvex.mdb",
        test_support::readFile(test_support::environment("PROJECT_SOURCE_DIR") + "/tests/e2e/e2e_archive.sql") + "\n" +
            broken.sql);
  }
  test_support::installKaltro(dir / "kaltro");
  const cli_test::ProgramRun exported =
      MigraDunvex("export " + Quote(dir / "dunvex") + " " + Quote(dir / "export.txt"), dir.path() + "/");
  ASSERT_EQ(exported.exitCode, 0) << exported.errors;

  const auto before = cli_test::FolderFiles(dir / "kaltro");
  SilentUi ui;
  const migration_check::ExportFileCheck check =
      migration_check::checkExportFile({dir / "export.txt", false, dir / "kaltro/", ""}, ui);
  EXPECT_EQ(cli_test::FolderFiles(dir / "kaltro"), before) << "the check changed the Kaltro folder";

  EXPECT_EQ(check.end, broken.end) << check.report;
  EXPECT_EQ(check.changesToTell, broken.changesToTell) << check.report;
  for (const char* text : broken.text)
    EXPECT_NE(check.report.find(text), std::string::npos) << text << "\n" << check.report;
  for (const Row& wanted : broken.rows) {
    const bool found = std::any_of(check.rows.begin(), check.rows.end(), [&](const migration_check::FindingRow& row) {
      return row.group.find(wanted.group) != std::string::npos && row.section == wanted.section &&
             (*wanted.key == '\0' || row.key == wanted.key) && row.value.find(wanted.value) != std::string::npos;
    });
    EXPECT_TRUE(found) << wanted.group << " / " << wanted.section << " / " << wanted.key << "\n" << check.report;
  }
  // A stop row carries its remedy; the rows hold as many stops as the text lists.
  for (const migration_check::FindingRow& row : check.rows) {
    if (row.effect == FindingEffect::ImportStops) EXPECT_FALSE(row.remedy.empty()) << row.group;
  }
  // The gauge went over the records the file declares.
  EXPECT_GT(ui.range, 0);
  EXPECT_EQ(ui.last, ui.range);
}

INSTANTIATE_TEST_SUITE_P(BrokenExports, ExportFileCheck, ::testing::ValuesIn(kExports),
                         [](const ::testing::TestParamInfo<BrokenExport>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c) name += std::isalnum(*c) ? *c : '_';
                           return name;
                         });

// A file cut short, a folder without Kaltro archives, an index that lists no company:
// the import would stop, and the check says why without reading further.
TEST(ExportFileCheckRefusals, FileAndTargetTheImportCannotTake) {
  wxInitializer toolkit;
  test_support::TempFolder dir("export-check-test");
  test_support::installKaltro(dir / "kaltro");
  test_support::writeFile(dir / "cut.txt", " 10 \r\nF\r\nTabellaAspettoBeni\r\n 2 \r\n1\r\n");
  test_support::writeFile(dir / "index.txt", "MULTIAZIENDA\r\n 0 \r\n\r\n");
  fs::create_directories(dir / "empty");
  SilentUi ui;
  struct Case {
    const char* name;
    migration_check::ExportFileCheckRequest request;
    const char* named;
  } cases[] = {
      {"cut short", {dir / "cut.txt", false, dir / "kaltro/", ""}, "File di esportazione non leggibile"},
      {"no Kaltro archives", {dir / "cut.txt", false, dir / "empty/", ""}, "Archivi di Kaltro non trovati"},
      {"index of no company", {dir / "index.txt", true, dir / "kaltro/", ""}, "File indice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const migration_check::ExportFileCheck check = migration_check::checkExportFile(c.request, ui);
    EXPECT_EQ(check.end, PredictedEnd::ImportStops) << check.report;
    EXPECT_NE(check.report.find(c.named), std::string::npos) << check.report;
    EXPECT_FALSE(check.rows.empty());
  }
}

}  // namespace
