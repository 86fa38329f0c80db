// The importer program under Xvfb: start-up refusal, the checks of "Procedi", the
// extractor's command line and missing result, a structure error named by the check
// before the import, a successful run, and
// the fatal error dialog with its copy to the clipboard and exit code 3.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "test_support.h"
#include "window_test_files.h"
#include "x_session.h"

namespace {

using test_support::Program;
using test_support::XSession;
using importer_test::ExportFileBuilder;
using importer_test::TempDir;

const auto& kMainTitle = window_test::kImporterTitle;
const auto& kBoxTitle = window_test::kImporterBoxTitle;

using window_test::Env;
using window_test::ReadFile;
using window_test::ScreenshotPath;
using window_test::WriteFile;

// The display of the suite's windows, made once for all its tests.
XSession* x = nullptr;

// A Kaltro installation folder holding a copy of the importer (it looks for Kaltro and
// the extractor beside its own executable) and, in the same folder, the archives.
class Installation {
 public:
  explicit Installation(bool withKaltroProgram = true) {
    exe_ = dir / "importa_dunvexc";
    WriteFile(exe_, ReadFile(Env("PROJECT_BINARY_DIR") + "/bin/importa_dunvexc"), 0755);
    if (withKaltroProgram) WriteFile(dir / "Kaltro", "", 0755);
    config(dir.path());
  }

  // The configuration store: the archive folder (none when empty) and extra lines.
  void config(const std::string& archives, const std::string& extra = "") {
    std::string text;
    if (!archives.empty()) text += "[Personalizzazione/Generale]\nPath archivi=" + archives + "\n";
    WriteFile(dir / "kaltro.ini", text + extra);
  }

  // An extractor that records its arguments and, when given one, copies that file to
  // the path of its first argument (which carries its double quotes).
  void extractor(const std::string& result = "") {
    std::string script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + dir / "extractor-args" + "'\n";
    if (!result.empty()) script += "p=\"${1#\\\"}\"; p=\"${p%\\\"}\"; cp '" + result + "' \"$p\"\n";
    WriteFile(dir / "EstraiArchiviC", script, 0755);
  }

  Program start() {
    return Program(*x, exe_, {}, {{"KALTRO_CONFIG_FILE", dir / "kaltro.ini"}}, dir / "stderr.txt");
  }

  TempDir dir;

 private:
  std::string exe_;
};

class ImporterWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { x = new XSession(); }
  static void TearDownTestSuite() {
    delete x;
    x = nullptr;
  }

  // Presses "Procedi" (it has the focus) in the main window.
  std::string procedi() {
    const std::string main = x->waitForWindow(kMainTitle);
    EXPECT_FALSE(main.empty());
    x->key(main, "Return");
    return main;
  }

  // Waits for a message box, checks its text (echoed on stderr) and closes it.
  void expectBox(Program& program, const std::string& text) {
    const std::string box = x->waitForWindow(kBoxTitle);
    ASSERT_FALSE(box.empty()) << "no message box for: " << text << "\nprogram running: " << program.running()
                              << "\nits stderr:\n" << program.errors();
    EXPECT_NE(program.errors().find(text), std::string::npos) << program.errors();
    x->key(box, "Return");
  }

};

TEST_F(ImporterWindow, RefusesToStartOutsideAKaltroFolder) {
  Installation install(false);
  Program program = install.start();
  expectBox(program,
            "Impossibile effettuare l'importazione: questo programma deve essere eseguito dalla stessa cartella in "
            "cui e' installato Kaltro.");
  EXPECT_NE(program.wait(), -1);
  EXPECT_FALSE(x->windowExists(kMainTitle));
}

TEST_F(ImporterWindow, EmptyFolderFieldAndMissingArchivesKeepTheWindowOpen) {
  Installation install;
  install.config("");
  {
    Program program = install.start();
    const std::string main = x->waitForWindow(kMainTitle);
    ASSERT_FALSE(main.empty()) << "running: " << program.running() << "\n" << program.errors();
    procedi();
    expectBox(program, "E' necessario specificare la cartella contenente gli archivi di Kaltro");
    EXPECT_TRUE(program.running());
    EXPECT_TRUE(x->windowExists(kMainTitle));
  }
  TempDir empty;
  install.config(empty.path());
  Program program = install.start();
  const std::string main = x->waitForWindow(kMainTitle);
  ASSERT_FALSE(main.empty()) << "running: " << program.running() << "\n" << program.errors();
  x->screenshot(main, ScreenshotPath("importer-main-window.png"));
  procedi();
  expectBox(program, "Archivi non trovati nella cartella specificata");
  EXPECT_TRUE(program.running());
}

TEST_F(ImporterWindow, ExtractorThatCannotBeStartedOrLeavesNoResult) {
  Installation install;
  WriteFile(install.dir / "Kaltro.fdb", "");
  {
    Program program = install.start();
    procedi();
    expectBox(program,
              "Impossibile eseguire il programma di estrazione dei dati dall'archivio di Dunvex contabilita'");
    EXPECT_TRUE(program.running());
  }
  install.extractor();
  Program program = install.start();
  procedi();
  expectBox(program,
            "Impossibile trovare il risultato della prima parte: non sono stati trovati i dati estratti da Dunvex "
            "contabilita'");
  EXPECT_TRUE(program.running());

  // One argument: the reserved path in double quotes, in a private folder, named "MV...".
  const std::string args = ReadFile(install.dir / "extractor-args");
  ASSERT_GE(args.size(), 4u);
  EXPECT_EQ(args.front(), '"');
  EXPECT_EQ(args.substr(args.size() - 2), "\"\n");
  EXPECT_EQ(args.find('\n'), args.size() - 1) << args;
  const std::string path = args.substr(1, args.size() - 3);
  const std::string folder = path.substr(0, path.rfind('/'));
  EXPECT_EQ(path.substr(folder.size() + 1, 2), "MV");
  struct stat st;
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(ImporterWindow, MultiCompanyInstallationAddsTheFlag) {
  Installation install;
  WriteFile(install.dir / "Aziende.fdb", "");
  install.extractor();
  Program program = install.start();
  procedi();
  expectBox(program,
            "Impossibile trovare il risultato della prima parte: non sono stati trovati i dati estratti da Dunvex "
            "contabilita'");
  const std::string args = ReadFile(install.dir / "extractor-args");
  EXPECT_EQ(args.substr(args.find('\n') + 1), "-m\n");
}

TEST_F(ImporterWindow, SuccessfulRunReportsAndEndsWithZero) {
  Installation install;
  importer_test::KaltroDevInstall(install.dir.path());
  ExportFileBuilder file(1);
  file.section("TabellaAspettoBeni", {{"1", "Sfuso"}}).restOfFileEmpty();
  file.write(install.dir / "fixture.txt");
  install.extractor(install.dir / "fixture.txt");

  Program program = install.start();
  procedi();
  expectBox(program, "L'importazione dati e' terminata con successo");
  EXPECT_EQ(program.wait(), 0);
  EXPECT_EQ(importer_test::Text(install.dir / "Kaltro.fdb", "SELECT DESCRIZIONE FROM TAB_ASPETTO_BENI"), "Sfuso");
}

// A file the import would stop on is named by the check before anything is imported:
// the check's window, and the main window stays for a new "Procedi".
TEST_F(ImporterWindow, StructureErrorIsNamedBeforeTheImport) {
  Installation install;
  importer_test::KaltroDevInstall(install.dir.path());
  WriteFile(install.dir / "fixture.txt", " 0 \r\nF\r\nTabellaAspettoBeni\r\n 0 \r\nSbagliato\r\n");
  install.extractor(install.dir / "fixture.txt");

  Program program = install.start();
  procedi();
  const std::string check = x->waitForWindow("Controllo della migrazione");
  ASSERT_FALSE(check.empty()) << program.errors();
  EXPECT_NE(program.errors().find("Errore nella struttura del file da importare: BancheAppoggio"), std::string::npos)
      << program.errors();
  x->key(check, "Return");
  EXPECT_TRUE(x->waitUntilGone(check));
  EXPECT_TRUE(program.running());
  EXPECT_EQ(importer_test::Count(install.dir / "Kaltro.fdb", "TAB_ASPETTO_BENI"), 0);
  x->closeBox(x->waitForWindow(kMainTitle));
  EXPECT_EQ(program.wait(), 0);
}

// An unreachable server: the fatal dialog names it, copies its text to the clipboard
// under the program heading, and the process ends with 3 however the dialog is closed.
TEST_F(ImporterWindow, FatalDialogCopiesTheErrorAndEndsWithThree) {
  for (const bool useCloseBox : {false, true}) {
    SCOPED_TRACE(useCloseBox ? "close box" : "close button");
    Installation install;
    WriteFile(install.dir / "Kaltro.fdb", "");
    // A file the check finds nothing in: the import itself meets the server.
    ExportFileBuilder file(0);
    file.restOfFileEmpty();
    file.write(install.dir / "fixture.txt");
    install.extractor(install.dir / "fixture.txt");
    install.config(install.dir.path(), "[Database]\nServer=127.0.0.1/1\n");

    Program program = install.start();
    procedi();
    const std::string dialog = x->waitForWindow(kBoxTitle);
    ASSERT_FALSE(dialog.empty());
    int width = 0, height = 0;
    x->size(dialog, width, height);
    if (!useCloseBox) x->screenshot(dialog, ScreenshotPath("importer-fatal-dialog.png"));

    // "Copia": bottom left; then the confirmation box, a second window with the title.
    x->click(dialog, 40, height - 25);
    std::string confirmation;
    for (int i = 0; i < 100 && confirmation.empty(); ++i) {
      const std::string ids = x->run("xdotool search --onlyvisible --name \"^Importazione dati Dunvex contabilita'$\"");
      for (std::size_t at = 0; at < ids.size();) {
        const std::size_t end = ids.find('\n', at) == std::string::npos ? ids.size() : ids.find('\n', at);
        const std::string id = ids.substr(at, end - at);
        if (!id.empty() && id != dialog) confirmation = id;
        at = end + 1;
      }
      if (confirmation.empty()) x->run("sleep 0.2");
    }
    ASSERT_FALSE(confirmation.empty()) << program.errors();
    EXPECT_NE(program.errors().find("Il messaggio di errore e' stato copiato negli Appunti"), std::string::npos);
    const std::string clip = x->run("xclip -o -selection clipboard");
    const std::string heading = clip.substr(0, clip.find('\n'));
    EXPECT_EQ(heading.rfind("Importazione dati Dunvex contabilita' versione 1.0 - MESSAGGIO DI ERRORE - ", 0), 0u)
        << heading;
    EXPECT_EQ(clip.substr(clip.find('\n') + 1).rfind("Impossibile connettersi al server\n\n", 0), 0u) << clip;
    x->key(confirmation, "Return");
    EXPECT_TRUE(program.running());

    if (useCloseBox) x->closeBox(dialog);
    else x->click(dialog, width - 40, height - 25);
    EXPECT_EQ(program.wait(), 3);
  }
}

}  // namespace
