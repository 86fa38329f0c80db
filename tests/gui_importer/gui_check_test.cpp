// The importer's window around the import, from real archives: the export file the
// extractor would write (made by migra_dunvex export and handed over by a stand-in
// extractor) is checked before anything is imported, and the import is reconciled with
// the archive afterwards. A clean archive reaches the success box with the
// reconciliation's line and leaves a migration record; an archive with two stops shows
// the check's window naming both, "Salva elenco…" writes the list, and the Kaltro
// database keeps every byte; an archive with changes alone shows the window with
// "Annulla" (nothing changes) and "Prosegui" (the import goes on).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "shell.h"
#include "test_support.h"
#include "window_test_files.h"
#include "x_session.h"

namespace {

namespace fs = std::filesystem;
using importer_test::TempDir;
using test_support::commandOutput;
using test_support::Program;
using test_support::shellQuoted;
using test_support::XSession;

const auto& kMainTitle = window_test::kImporterTitle;
const auto& kBoxTitle = window_test::kImporterBoxTitle;
const char kCheckTitle[] = "Controllo della migrazione";
const char kSaveTitle[] = "Salva elenco";

using window_test::Env;
using window_test::ReadFile;
using window_test::ScreenshotPath;
using window_test::WriteFile;

void Run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// The migration records of a folder ("Verbale migrazione Dunvex *.html").
std::vector<std::string> Records(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().rfind("Verbale migrazione Dunvex ", 0) == 0) out.push_back(entry.path());
  return out;
}

// The record as a reader sees it: rendered by headless Chromium at the width of an A4
// page (210 mm at 96 dpi) into a PNG, for the README. False when Chromium is absent.
bool RenderRecord(const std::string& record, const std::string& png, const std::string& scratch) {
  if (commandOutput("command -v chromium").empty()) return false;
  fs::remove(png);
  const std::string command =
      "timeout 120 chromium --headless --no-sandbox --disable-gpu --hide-scrollbars "
      "--user-data-dir=" +
      shellQuoted(scratch) + " --window-size=794,1500 --screenshot=" + shellQuoted(png) + " " +
      shellQuoted("file://" + record) + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0 && fs::exists(png) && fs::file_size(png) > 0;
}

XSession* x = nullptr;

// A legacy installation (the demo archive, or the e2e fixture with extra SQL), its export
// file, and a Kaltro installation holding the importer, a stand-in for Kaltro and an
// extractor that hands the export file over.
class CheckedInstallation {
 public:
  explicit CheckedInstallation(const std::string& extraSql, bool demo = false) {
    const std::string bin = Env("PROJECT_BINARY_DIR") + "/bin/";
    const std::string source = Env("PROJECT_SOURCE_DIR");
    fs::create_directories(dir / "legacy");
    fs::create_directories(dir / "kaltro");
    fs::create_directories(dir / "home");
    if (demo) {
      Run(shellQuoted(source + "/scripts/dunvex-demo-archive") + " " + shellQuoted(dir / "legacy") +
          " --records 20 --sqlite2mdb " + shellQuoted(bin + "sqlite2mdb") + " >/dev/null");
    } else {
      WriteFile(dir / "archive.sql", ReadFile(source + "/schema/dunvex.sql") + "\n" +
                                         ReadFile(source + "/tests/e2e/e2e_archive.sql") + "\n" + extraSql);
      Run("sqlite3 " + shellQuoted(dir / "archive.sqlite") + " < " + shellQuoted(dir / "archive.sql"));
      Run(shellQuoted(bin + "sqlite2mdb") + " " + shellQuoted(dir / "archive.sqlite") + " " +
          shellQuoted(dir / "legacy/Dunvex.mdb") + " 2>/dev/null");
    }
    WriteFile(dir / "kaltro.ini", "");
    Run("env KALTRO_CONFIG_FILE=" + shellQuoted(dir / "kaltro.ini") + " TMPDIR=" + shellQuoted(dir.path()) + " " +
        shellQuoted(bin + "migra_dunvex") + " export " + shellQuoted(dir / "legacy") + " " +
        shellQuoted(dir / "export.txt") + " >/dev/null 2>&1");
    importer_test::KaltroDevInstall(kaltro());
    WriteFile(kaltro() + "importa_dunvexc", ReadFile(bin + "importa_dunvexc"), 0755);
    WriteFile(kaltro() + "Kaltro", "", 0755);
    WriteFile(kaltro() + "EstraiArchiviC",
              "#!/bin/sh\np=\"${1#\\\"}\"; p=\"${p%\\\"}\"; cp '" + dir / "export.txt" + "' \"$p\"\n", 0755);
    WriteFile(dir / "kaltro.ini", "[Personalizzazione/Generale]\nPath archivi=" + kaltro() + "\n");
    WriteFile(dir / "DunvexC", "[Installazione]\nCartella=" + dir / "legacy/" + "\n");
  }

  std::string kaltro() const { return dir / "kaltro/"; }

  Program start() {
    return Program(*x, kaltro() + "importa_dunvexc", {},
                   {{"KALTRO_CONFIG_FILE", dir / "kaltro.ini"},
                    {"DUNVEXC_CONFIG_FILE", dir / "DunvexC"},
                    {"HOME", dir / "home"},
                    {"TMPDIR", dir.path()}},
                   dir / "stderr.txt");
  }

  TempDir dir;
};

class CheckInTheWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { x = new XSession(); }
  static void TearDownTestSuite() {
    delete x;
    x = nullptr;
  }

  // Presses "Procedi" (it has the focus) and waits for a window with this title.
  std::string procediUntil(Program& program, const std::string& title, int seconds = 120) {
    const std::string main = x->waitForWindow(kMainTitle);
    EXPECT_FALSE(main.empty()) << program.errors();
    if (main.empty()) return {};
    x->key(main, "Return");
    const std::string found = x->waitForWindow(title, seconds);
    EXPECT_FALSE(found.empty()) << "no window \"" << title << "\"\n" << program.errors();
    return found;
  }

  // Presses keys in a window until it is gone.
  bool pressUntilGone(const std::string& window, const std::string& keys) {
    for (int attempt = 0; attempt < 10; ++attempt) {
      x->key(window, keys);
      if (x->waitUntilGone(window, 2)) return true;
    }
    return false;
  }
};

TEST_F(CheckInTheWindow, CleanArchiveReachesTheSuccessBoxWithTheReconciliationAndARecord) {
  CheckedInstallation install("", true);
  Program program = install.start();
  const std::string box = procediUntil(program, kBoxTitle, 300);
  ASSERT_FALSE(box.empty());
  x->screenshot(box, ScreenshotPath("importer-success-box.png"));
  const std::string errors = program.errors();
  EXPECT_NE(errors.find("L'importazione dati e' terminata con successo"), std::string::npos) << errors;
  EXPECT_NE(errors.find("Riconciliazione: tutti i "), std::string::npos) << errors;
  EXPECT_NE(errors.find(" record dell'archivio sono in Kaltro, "), std::string::npos) << errors;
  EXPECT_NE(errors.find(" confronti concordano"), std::string::npos) << errors;
  EXPECT_EQ(errors.find(kCheckTitle), std::string::npos) << "no check window for a clean archive\n" << errors;
  EXPECT_TRUE(pressUntilGone(box, "Return"));
  EXPECT_EQ(program.wait(), 0) << program.errors();

  const std::vector<std::string> records = Records(install.kaltro());
  ASSERT_EQ(records.size(), 1u);
  const std::string record = ReadFile(records.front());
  EXPECT_NE(record.find("Migrazione conclusa con successo (codice 0)"), std::string::npos);
  EXPECT_NE(record.find(": concordano"), std::string::npos);
  EXPECT_NE(errors.find("Verbale della migrazione: " + records.front()), std::string::npos) << errors;
  EXPECT_GT(importer_test::Count(install.kaltro() + "Kaltro.fdb", "CLI_FOR"), 0);
  if (!RenderRecord(records.front(), ScreenshotPath("migration-record.png"), install.dir / "chromium"))
    std::printf("chromium absent: the record is not rendered\n");
}

TEST_F(CheckInTheWindow, TwoStopsAreListedSavedAndNothingIsImported) {
  CheckedInstallation install(
      "UPDATE PrimanotaDocumenti SET ProgrIVA = 12.5 WHERE idPrimanota = 1;"
      "UPDATE TestataBolle SET Anno = NULL WHERE idDocumento = 203;");
  const std::string database = install.kaltro() + "Kaltro.fdb";
  const std::string before = ReadFile(database);
  Program program = install.start();
  const std::string check = procediUntil(program, kCheckTitle);
  ASSERT_FALSE(check.empty());
  x->screenshot(check, ScreenshotPath("importer-check-window.png"));
  const std::string errors = program.errors();
  EXPECT_NE(errors.find("Progressivi IVA con decimali (1)"), std::string::npos) << errors;
  EXPECT_NE(errors.find("sezione PrimanotaDocumenti, chiave 1, valore \"12.5\""), std::string::npos) << errors;
  EXPECT_NE(errors.find("Bolle o fatture senza anno (1)"), std::string::npos) << errors;
  EXPECT_NE(errors.find("sezione TestataBolle, chiave 203"), std::string::npos) << errors;

  // "Salva elenco…" proposes the list's name in the Kaltro folder; Return saves it there.
  x->key(check, "alt+s");
  const std::string save = x->waitForWindow(kSaveTitle, 30);
  ASSERT_FALSE(save.empty()) << program.errors();
  EXPECT_TRUE(pressUntilGone(save, "Return"));
  const std::string list = install.kaltro() + "Controllo della migrazione.txt";
  for (int i = 0; i < 50 && !importer_test::FileExists(list); ++i) x->run("sleep 0.2");
  const std::string saved = ReadFile(list);
  EXPECT_NE(saved.find("valore \"12.5\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("sezione TestataBolle, chiave 203"), std::string::npos) << saved;

  // "Chiudi": the main window stays for a new "Procedi"; nothing was written in Kaltro.
  EXPECT_TRUE(pressUntilGone(check, "Return"));
  EXPECT_TRUE(program.running());
  EXPECT_TRUE(x->windowExists(kMainTitle));
  EXPECT_TRUE(ReadFile(database) == before) << "the check changed Kaltro.fdb";
  EXPECT_FALSE(fs::exists(install.kaltro() + "Copia prima della migrazione"));
  // The stop is on record, naming the faulty records.
  const std::vector<std::string> records = Records(install.kaltro());
  ASSERT_EQ(records.size(), 1u);
  const std::string record = ReadFile(records.front());
  EXPECT_NE(record.find("Migrazione non conclusa (codice 3)"), std::string::npos);
  EXPECT_NE(record.find("sezione TestataBolle, chiave 203"), std::string::npos);
  EXPECT_NE(record.find("Record da correggere in Dunvex"), std::string::npos);
  if (!RenderRecord(records.front(), ScreenshotPath("migration-record-stopped.png"), install.dir / "chromium"))
    std::printf("chromium absent: the record is not rendered\n");
  x->closeBox(x->waitForWindow(kMainTitle));
  EXPECT_EQ(program.wait(), 0) << program.errors();
}

TEST_F(CheckInTheWindow, ChangesAloneAskAnnullaKeepsKaltroProseguiImports) {
  CheckedInstallation install("");
  const std::string database = install.kaltro() + "Kaltro.fdb";
  const std::string before = ReadFile(database);
  Program program = install.start();

  // "Annulla" (it has the focus): nothing imported, the window stays.
  std::string check = procediUntil(program, kCheckTitle);
  ASSERT_FALSE(check.empty());
  x->screenshot(check, ScreenshotPath("importer-check-window-changes.png"));
  EXPECT_NE(program.errors().find("Codici con spazi finali tolti"), std::string::npos) << program.errors();
  EXPECT_TRUE(pressUntilGone(check, "Return"));
  EXPECT_TRUE(program.running());
  EXPECT_TRUE(ReadFile(database) == before) << "Annulla changed Kaltro.fdb";
  EXPECT_FALSE(fs::exists(install.kaltro() + "Copia prima della migrazione"));
  EXPECT_TRUE(Records(install.kaltro()).empty());

  // "Prosegui": the import, the reconciliation, the success box.
  check = procediUntil(program, kCheckTitle);
  ASSERT_FALSE(check.empty());
  EXPECT_TRUE(pressUntilGone(check, "alt+p"));
  const std::string box = x->waitForWindow(kBoxTitle, 300);
  ASSERT_FALSE(box.empty()) << program.errors();
  EXPECT_NE(program.errors().find("confronti concordano"), std::string::npos) << program.errors();
  EXPECT_TRUE(pressUntilGone(box, "Return"));
  EXPECT_EQ(program.wait(), 0) << program.errors();
  EXPECT_GT(importer_test::Count(database, "CLI_FOR"), 0);
  EXPECT_EQ(Records(install.kaltro()).size(), 1u);
}

// A refusal the check cannot foresee (a CHECK added to this Kaltro database): the import
// stops after committing its first transactions; the error names the way back, and the
// window offers it. "Sì" puts Kaltro.fdb back byte for byte, and the record says so.
TEST_F(CheckInTheWindow, StopAfterCommittedTransactionsOffersTheWayBack) {
  CheckedInstallation install("", true);
  const std::string database = install.kaltro() + "Kaltro.fdb";
  // Every item of the demo archive refused, long after the reference tables committed.
  importer_test::Execute(database, "ALTER TABLE MAGAZZINO ADD CONSTRAINT CK_GIACENZA CHECK (GIACENZA < -1000000)");
  const std::string before = ReadFile(database);
  Program program = install.start();

  // The fatal dialog: its text names the restore command; closed by its close box.
  const std::string dialog = procediUntil(program, kBoxTitle, 300);
  ASSERT_FALSE(dialog.empty());
  EXPECT_NE(program.errors().find("migra_dunvex restore"), std::string::npos) << program.errors();
  x->closeBox(dialog);
  ASSERT_TRUE(x->waitUntilGone(dialog, 10));

  // The offer: "Sì" (the default button), then the box that says it is done.
  const std::string question = x->waitForWindow(kBoxTitle, 60);
  ASSERT_FALSE(question.empty()) << program.errors();
  EXPECT_TRUE(pressUntilGone(question, "Return"));
  const std::string done = x->waitForWindow(kBoxTitle, 60);
  ASSERT_FALSE(done.empty()) << program.errors();
  EXPECT_TRUE(pressUntilGone(done, "Return"));
  EXPECT_EQ(program.wait(), 3) << program.errors();
  EXPECT_NE(program.errors().find("di nuovo com'erano prima della migrazione"), std::string::npos) << program.errors();
  EXPECT_TRUE(ReadFile(database) == before) << "Kaltro.fdb is not as it was before the run";

  const std::vector<std::string> records = Records(install.kaltro());
  ASSERT_EQ(records.size(), 1u);
  const std::string record = ReadFile(records.front());
  EXPECT_NE(record.find("Migrazione non conclusa (codice 3)"), std::string::npos);
  EXPECT_NE(record.find("proposto e accettato"), std::string::npos) << record;
}

// A Kaltro database that changes what it receives (a trigger of its own): nothing the
// check can foresee, but the reconciliation finds it. The error box names the section
// and the record file; the import is committed, so the window closes after it.
TEST_F(CheckInTheWindow, DifferenceFoundByTheReconciliationIsAnErrorBox) {
  CheckedInstallation install("", true);
  const std::string database = install.kaltro() + "Kaltro.fdb";
  importer_test::Execute(database,
                         "CREATE TRIGGER TAB_ASPETTO_BENI_ALTERA FOR TAB_ASPETTO_BENI BEFORE INSERT POSITION 10 AS "
                         "BEGIN NEW.DESCRIZIONE = 'Altro'; END");
  Program program = install.start();
  const std::string box = procediUntil(program, kBoxTitle, 300);
  ASSERT_FALSE(box.empty());
  const std::string errors = program.errors();
  EXPECT_NE(errors.find("La riconciliazione ha trovato differenze"), std::string::npos) << errors;
  EXPECT_NE(errors.find("TabellaAspettoBeni"), std::string::npos) << errors;
  const std::vector<std::string> records = Records(install.kaltro());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(errors.find("nel verbale della migrazione:\n" + records.front()), std::string::npos) << errors;
  EXPECT_EQ(errors.find("terminata con successo"), std::string::npos) << errors;
  EXPECT_TRUE(pressUntilGone(box, "Return"));
  EXPECT_EQ(program.wait(), 0) << program.errors();
  const std::string record = ReadFile(records.front());
  EXPECT_NE(record.find("Migrazione non conclusa (codice 5)"), std::string::npos);
  EXPECT_NE(record.find("DIFFERISCONO"), std::string::npos);
}

}  // namespace
