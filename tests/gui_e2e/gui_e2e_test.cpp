// One migration through both windows, as the user does it: the importer started from a
// Kaltro folder, its "Procedi", the extractor's window and "Procedi", the department
// question, the success box; then the Kaltro databases read back and compared with the
// legacy archives (counted with mdbtools, a reader of its own). Also the extractor
// closed without exporting, and a multi-company installation with three companies.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell.h"
#include "window_test_files.h"
#include "x_session.h"
#include "test_support.h"

namespace {

using test_support::Program;
using test_support::XSession;
using importer_test::Count;
using importer_test::TempDir;
using importer_test::Text;

using window_test::kImporterTitle;
using window_test::kExtractorTitle;
const char kQuestionTitle[] = "Importazione archivi Dunvex contabilit\xC3\xA0";
using window_test::kImporterBoxTitle;
const char kSuccess[] = "L'importazione dati e' terminata con successo";
const char kMissingResult[] =
    "Impossibile trovare il risultato della prima parte: non sono stati trovati i dati estratti da Dunvex "
    "contabilita'";

// The extractor's "Procedi": (2880, 2040) twips, 1935 x 615, at 15 twips a pixel.
const int kExtractorProcediX = (2880 + 1935 / 2) / 15;
const int kExtractorProcediY = (2040 + 615 / 2) / 15;
// The middle of its folder field ("txtDirectory").
const int kExtractorFolderX = (3480 + 6495 / 2) / 15;
const int kExtractorFolderY = (1320 + 405 / 2) / 15;

// Legacy table and the Kaltro table its rows land in, one to one.
const std::vector<std::pair<std::string, std::string>> kMigratedTables = {
    {"CliFor", "CLI_FOR"},
    {"Magazzino", "MAGAZZINO"},
    {"TestataFatture", "TESTATA_FATTURE"},
    {"RigheFatture", "RIGHE_FATTURE"},
    {"PrimanotaDocumenti", "PRIMANOTA_DOCUMENTI"},
    {"PrimanotaMovimenti", "PRIMANOTA_MOVIMENTI"},
    {"GiornaleTestata", "GIORNALE_TESTATA"},
};

using window_test::Env;
using window_test::WriteFile;

// The pictures of this suite are named "e2e-...".
std::string ScreenshotPath(const std::string& name) { return window_test::ScreenshotPath("e2e-" + name); }

using test_support::commandOutput;
using test_support::shellQuoted;

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// Rows of a legacy table, counted by mdbtools.
int LegacyCount(const std::string& archive, const std::string& table) {
  return std::atoi(commandOutput("mdb-count " + shellQuoted(archive) + " " + table).c_str());
}

// A demo legacy installation, a Kaltro installation whose folder holds copies of both
// programs and a stand-in for Kaltro itself (the importer looks for them beside its own
// executable, resolved through links, so they are copies), and the settings that point
// the programs at them. Temporary files of the programs stay inside the folder.
class Installations {
 public:
  Installations(int records, int companies) {
    for (const char* folder : {"legacy", "kaltro", "home", "tmp"}) std::filesystem::create_directories(root / folder);
    const std::string bin = Env("PROJECT_BINARY_DIR") + "/bin/";
    std::string command = shellQuoted(Env("PROJECT_SOURCE_DIR") + "/scripts/dunvex-demo-archive") + " " +
                          shellQuoted(legacy()) + " --records " + std::to_string(records) + " --sqlite2mdb " +
                          shellQuoted(bin + "sqlite2mdb") + " >/dev/null";
    if (companies > 0) command += " --companies " + std::to_string(companies);
    if (std::system(command.c_str()) != 0) throw std::runtime_error("dunvex-demo-archive failed");
    importer_test::KaltroDevInstall(kaltro(), companies > 0);
    for (const char* program : {"importa_dunvexc", "EstraiArchiviC"})
      std::filesystem::copy_file(bin + program, kaltro() + program);
    WriteFile(kaltro() + "Kaltro", "#!/bin/sh\n", 0755);
    WriteFile(root / "kaltro.ini", "[Personalizzazione/Generale]\nPath archivi=" + kaltro() + "\n");
    // A copy with the retail-sales module: the extractor asks the department question,
    // since the demo items keep departments 1 and 2 among their locations.
    WriteFile(root / "DunvexC", "[Installazione]\nCartella=" + legacy() + "\nVenditaAlDettaglio=S\n");
  }

  std::string legacy() const { return root / "legacy/"; }
  std::string kaltro() const { return root / "kaltro/"; }

  std::unique_ptr<Program> startImporter(const XSession& desktop) {
    return std::make_unique<Program>(desktop, kaltro() + "importa_dunvexc", std::vector<std::string>{},
                                     std::map<std::string, std::string>{{"KALTRO_CONFIG_FILE", root / "kaltro.ini"},
                                                                        {"DUNVEXC_CONFIG_FILE", root / "DunvexC"},
                                                                        {"HOME", root / "home"},
                                                                        {"TMPDIR", root / "tmp"}},
                                     root / "importer-stderr.txt");
  }

  // The file the importer had the extractor write: the only "MV" file in its private
  // folder under the temporary folder.
  std::string exportFile() const {
    return commandOutput("ls -d " + shellQuoted(root / "tmp") + "/importa-*/MV* 2>/dev/null | head -1");
  }

  TempDir root;
};

class MigrationThroughTheWindows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { desktop = new XSession(); }
  static void TearDownTestSuite() {
    delete desktop;
    desktop = nullptr;
  }

  // Presses the importer's "Procedi" (it has the keyboard focus) until the extractor's
  // window shows; its id. A window mapped a moment ago may not take keys yet.
  std::string importerProcedi(const std::string& main) {
    for (int attempt = 0; attempt < 10; ++attempt) {
      desktop->key(main, "Return");
      const std::string extractor = desktop->waitForWindow(kExtractorTitle, 3);
      if (!extractor.empty()) return extractor;
    }
    return {};
  }

  // Clicks the extractor's "Procedi" until the department question shows; its id.
  std::string extractorProcedi(const std::string& extractor) {
    for (int attempt = 0; attempt < 10; ++attempt) {
      desktop->click(extractor, kExtractorProcediX, kExtractorProcediY);
      const std::string question = desktop->waitForWindow(kQuestionTitle, 3);
      if (!question.empty()) return question;
    }
    return {};
  }

  // Answers the yes/no question by clicking its button ("No" on the left, "Sì" on the
  // right of the button row) until the box is gone.
  bool answer(const std::string& question, bool yes) {
    int width = 0, height = 0;
    desktop->size(question, width, height);
    for (int attempt = 0; attempt < 10; ++attempt) {
      desktop->click(question, yes ? width * 3 / 4 : width / 4, height - 18);
      if (desktop->waitUntilGone(question, 2)) return true;
    }
    return false;
  }

  // Waits for the importer's message box, checks its text (the importer echoes it on
  // stderr) and closes it with Return until it is gone.
  void closeImporterBox(Program& importer, const std::string& text, const std::string& screenshot = "") {
    const std::string box = desktop->waitForWindow(kImporterBoxTitle, 120);
    ASSERT_FALSE(box.empty()) << "no message box for: " << text << "\n" << importer.errors();
    EXPECT_NE(importer.errors().find(text), std::string::npos) << importer.errors();
    if (!screenshot.empty()) desktop->screenshot(box, ScreenshotPath(screenshot));
    bool gone = false;
    for (int attempt = 0; attempt < 10 && !gone; ++attempt) {
      desktop->key(box, "Return");
      gone = desktop->waitUntilGone(box, 2);
    }
    EXPECT_TRUE(gone) << "the box stayed: " << text;
  }

  static XSession* desktop;
};

XSession* MigrationThroughTheWindows::desktop = nullptr;

TEST_F(MigrationThroughTheWindows, SingleCompanyFromProcediToTheSuccessBox) {
  Installations install(40, 0);
  auto importer = install.startImporter(*desktop);
  const std::string main = desktop->waitForWindow(kImporterTitle);
  ASSERT_FALSE(main.empty()) << importer->errors();
  desktop->screenshot(main, ScreenshotPath("importer-main-window.png"));

  const std::string extractor = importerProcedi(main);
  ASSERT_FALSE(extractor.empty()) << "the extractor's window did not show\n" << importer->errors();
  desktop->screenshot(extractor, ScreenshotPath("extractor-window.png"));

  const std::string question = extractorProcedi(extractor);
  ASSERT_FALSE(question.empty()) << "no department question";
  desktop->screenshot(question, ScreenshotPath("department-question.png"));
  ASSERT_TRUE(answer(question, true));

  closeImporterBox(*importer, kSuccess, "success-box.png");
  EXPECT_EQ(importer->wait(), 0) << "(128 + the signal when one ended it)\n" << importer->errors();
  EXPECT_FALSE(desktop->visible(main));
  EXPECT_FALSE(desktop->visible(extractor));

  // "Sì": header line 2 of the export file, and departments taken from the locations.
  const std::vector<std::string> exported = Lines(install.exportFile());
  ASSERT_GE(exported.size(), 3u) << install.exportFile();
  EXPECT_EQ(exported[1], "T");
  EXPECT_EQ(exported[2], "TabellaAspettoBeni");
  const std::string database = install.kaltro() + "Kaltro.fdb";
  EXPECT_GT(Count(database, "MAGAZZINO WHERE REPARTO > 0"), 0);

  const std::string archive = install.legacy() + "Dunvex.mdb";
  for (const auto& [legacyTable, kaltroTable] : kMigratedTables) {
    SCOPED_TRACE(kaltroTable);
    const int legacyRows = LegacyCount(archive, legacyTable);
    EXPECT_GT(legacyRows, 0);
    EXPECT_EQ(Count(database, kaltroTable), legacyRows);
  }
  const std::string company = Text(database, "SELECT RAGIONE_SOCIALE1 FROM DATI_AZIENDA");
  EXPECT_NE(commandOutput("mdb-export " + shellQuoted(archive) + " DatiAzienda").find(company), std::string::npos) << company;
}

// The extractor's field proposes the settings' folder; the user types another one. The
// importer reconciles with the archive the extractor read, not with the one the settings
// name (here a bigger archive of the same generator, which differs in its documents).
TEST_F(MigrationThroughTheWindows, TheReconciliationReadsTheFolderTheExtractorRead) {
  Installations install(20, 0);
  const std::string decoy = install.root / "altra-installazione/";
  const std::string bin = Env("PROJECT_BINARY_DIR") + "/bin/";
  ASSERT_EQ(std::system((shellQuoted(Env("PROJECT_SOURCE_DIR") + "/scripts/dunvex-demo-archive") + " " +
                         shellQuoted(decoy) + " --records 300 --sqlite2mdb " + shellQuoted(bin + "sqlite2mdb") +
                         " >/dev/null")
                            .c_str()),
            0);
  WriteFile(install.root / "DunvexC", "[Installazione]\nCartella=" + decoy + "\n");
  auto importer = install.startImporter(*desktop);
  const std::string main = desktop->waitForWindow(kImporterTitle);
  ASSERT_FALSE(main.empty()) << importer->errors();
  const std::string extractor = importerProcedi(main);
  ASSERT_FALSE(extractor.empty()) << importer->errors();

  // The folder field: select what it holds and type the real folder over it.
  desktop->click(extractor, kExtractorFolderX, kExtractorFolderY);
  desktop->key(extractor, "ctrl+a");
  desktop->type(extractor, install.legacy());
  desktop->click(extractor, kExtractorProcediX, kExtractorProcediY);

  closeImporterBox(*importer, kSuccess);
  EXPECT_EQ(importer->wait(), 0) << importer->errors();
  EXPECT_NE(importer->errors().find("Riconciliazione: tutti i "), std::string::npos) << importer->errors();
  EXPECT_EQ(Count(install.kaltro() + "Kaltro.fdb", "CLI_FOR"), LegacyCount(install.legacy() + "Dunvex.mdb", "CliFor"));
  // The side file the extractor left for the importer is gone with the run.
  EXPECT_EQ(commandOutput("find " + shellQuoted(install.root / "tmp") + " -name '*.origine'"), "");
}

TEST_F(MigrationThroughTheWindows, ClosedExtractorLeavesNoResultAndTheImporterUsable) {
  Installations install(10, 0);
  auto importer = install.startImporter(*desktop);
  const std::string main = desktop->waitForWindow(kImporterTitle);
  ASSERT_FALSE(main.empty()) << importer->errors();

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string extractor = importerProcedi(main);
    ASSERT_FALSE(extractor.empty()) << importer->errors();
    desktop->closeBox(extractor);
    EXPECT_TRUE(desktop->waitUntilGone(extractor));
    closeImporterBox(*importer, kMissingResult, round == 1 ? "missing-result-box.png" : "");
    EXPECT_TRUE(importer->running());
    EXPECT_TRUE(desktop->visible(main));
  }

  // Nothing was imported; closing the window ends the program normally.
  EXPECT_EQ(Count(install.kaltro() + "Kaltro.fdb", "CLI_FOR"), 0);
  desktop->closeBox(main);
  EXPECT_EQ(importer->wait(), 0) << "(128 + the signal when one ended it)\n" << importer->errors();
}

TEST_F(MigrationThroughTheWindows, ThreeCompaniesRestoredRegisteredAndFilled) {
  Installations install(20, 3);
  auto importer = install.startImporter(*desktop);
  const std::string main = desktop->waitForWindow(kImporterTitle);
  ASSERT_FALSE(main.empty()) << importer->errors();

  const std::string extractor = importerProcedi(main);
  ASSERT_FALSE(extractor.empty()) << importer->errors();
  // The question comes once per company, each in a box of its own: answered "No".
  std::string question = extractorProcedi(extractor);
  for (int company = 1; company <= 3; ++company) {
    SCOPED_TRACE("question " + std::to_string(company));
    if (company > 1) question = desktop->waitForWindow(kQuestionTitle, 60);
    ASSERT_FALSE(question.empty());
    ASSERT_TRUE(answer(question, false));
  }
  closeImporterBox(*importer, kSuccess);
  EXPECT_EQ(importer->wait(), 0) << "(128 + the signal when one ended it)\n" << importer->errors();

  const std::vector<std::string> codes = {"001", "002", "003"};
  const std::string register_ = install.kaltro() + "Aziende.fdb";
  EXPECT_EQ(Count(register_, "AZIENDE"), 3);
  for (const std::string& code : codes)
    EXPECT_EQ(Count(register_, "AZIENDE WHERE NOME_AZIENDA = '" + code + "'"), 1) << code;

  // The index file names one company export file per company, "No" in each.
  const std::vector<std::string> index = Lines(install.exportFile());
  ASSERT_GE(index.size(), 8u);
  EXPECT_EQ(index[0], "MULTIAZIENDA");
  EXPECT_EQ(index[1], "3");
  for (std::size_t k = 0; k < codes.size(); ++k) {
    EXPECT_EQ(index[2 + 2 * k], codes[k]);
    const std::vector<std::string> companyFile = Lines(index[3 + 2 * k]);
    ASSERT_GE(companyFile.size(), 2u) << index[3 + 2 * k];
    EXPECT_EQ(companyFile[1], "F");
  }

  std::set<std::string> names;
  for (const std::string& code : codes) {
    SCOPED_TRACE("company " + code);
    const std::string database = install.kaltro() + "Kaltro_" + code + ".fdb";
    const std::string archive = install.legacy() + "AZ_" + code + "/Dunvex.mdb";
    ASSERT_TRUE(importer_test::FileExists(database));
    for (const auto& [legacyTable, kaltroTable] : kMigratedTables) {
      SCOPED_TRACE(kaltroTable);
      const int legacyRows = LegacyCount(archive, legacyTable);
      EXPECT_GT(legacyRows, 0);
      EXPECT_EQ(Count(database, kaltroTable), legacyRows);
    }
    EXPECT_EQ(Count(database, "MAGAZZINO WHERE REPARTO <> 0"), 0);
    // Each database holds its own company, not a neighbour's.
    const std::string name = Text(database, "SELECT RAGIONE_SOCIALE1 FROM DATI_AZIENDA");
    EXPECT_NE(commandOutput("mdb-export " + shellQuoted(archive) + " DatiAzienda").find(name), std::string::npos) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 3u);
}

}  // namespace
