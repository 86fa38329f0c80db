// EstraiArchiviC's window on a private X display, driven with xdotool: the export run
// from "Procedi", the pre-check report, the warning for a missing legacy setting and
// the importer's command line. Screenshots of the window go to the build folder, or
// to docs/ with UPDATE_SCREENSHOTS=1.
#include <gtest/gtest.h>

#include <cstdlib>

#include "legacy_fixture.h"
#include "window_test_files.h"
#include "x_session.h"

namespace {

const auto& kTitle = window_test::kExtractorTitle;
const char kWarningTitle[] = "Esportazione dati Dunvex contabilità";

// "Procedi" lies at (2880, 2040) twips, 1935 x 615: its centre in window pixels.
const int kProcediX = (2880 + 1935 / 2) / 15;
const int kProcediY = (2040 + 615 / 2) / 15;

class ExtractorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::makeFolder(temp_ / "home");
    fixture::makeFolder(temp_ / "tmp");
    fixture::makeFolder(temp_ / "legacy");
  }

  std::string legacy() const { return temp_ / "legacy"; }
  std::string output() const { return temp_ / "export.txt"; }

  void configure(const std::string& folder) {
    fixture::writeFile(temp_ / "DunvexC", "[Installazione]\nCartella=" + folder + "\n");
  }

  std::unique_ptr<test_support::Program> start(const std::vector<std::string>& arguments) {
    return std::make_unique<test_support::Program>(
        x_, fixture::program("EstraiArchiviC"), arguments,
        std::map<std::string, std::string>{{"DUNVEXC_CONFIG_FILE", temp_ / "DunvexC"},
                                           {"HOME", temp_ / "home"},
                                           {"TMPDIR", temp_ / "tmp"}});
  }

  void clickProcedi(const std::string& window) {
    x_.run("xdotool mousemove --window " + window + " " + std::to_string(kProcediX) + " " +
           std::to_string(kProcediY) + " click 1");
  }

  // Answers a message box with Return until the window titled `next` shows, or, with
  // next empty, until the box is gone (a box mapped a moment ago may not take keys
  // yet). Returns the id of `next` (of the box when next is empty), "" on failure.
  std::string dismissUntil(const std::string& box, const std::string& next) {
    for (int attempt = 0; attempt < 10; ++attempt) {
      x_.run("xdotool windowfocus --sync " + box + " key Return", 5);
      if (next.empty()) {
        if (x_.run("xdotool search --onlyvisible --name \"" + std::string(kWarningTitle) + "\"", 2).empty()) {
          return box;
        }
        continue;
      }
      const std::string window = x_.waitForWindow(next, 2);
      if (!window.empty()) return window;
    }
    return {};
  }

  static int px(int twips) { return twips / 15; }

  // Waits until the pixel of the window at (x, y) has the colour ("#RRGGBB").
  bool waitForColour(const std::string& window, int x, int y, const std::string& colour) {
    for (int attempt = 0; attempt < 60; ++attempt) {
      const std::string pixel = x_.run("import -window " + window + " -crop 1x1+" + std::to_string(x) + "+" +
                                       std::to_string(y) + " txt:- | tail -1");
      if (pixel.find(colour) != std::string::npos) return true;
      x_.run("sleep 0.5");
    }
    return false;
  }

  // Into the build folder, so that a test run leaves the checkout clean; into docs/
  // when UPDATE_SCREENSHOTS=1 asks for the pictures the README shows to be refreshed.
  void screenshot(const std::string& window, const std::string& name) {
    const char* update = std::getenv("UPDATE_SCREENSHOTS");
    const bool toDocs = update != nullptr && std::string(update) == "1";
    const char* root = std::getenv(toDocs ? "PROJECT_SOURCE_DIR" : "PROJECT_BINARY_DIR");
    ASSERT_NE(root, nullptr);
    const std::string folder = std::string(root) + (toDocs ? "/docs" : "");
    fixture::makeFolder(folder);
    x_.run("import -window " + window + " " + folder + "/" + name);
  }

  fixture::TempFolder temp_;
  test_support::XSession x_{"1024x768x24"};
};

TEST_F(ExtractorWindowTest, ProcediExportsAndClosesTheWindow) {
  fixture::writeArchive(legacy() + "/Dunvex.mdb", fixture::kCompanyRow);
  configure(legacy());
  auto program = start({"\"" + output() + "\""});
  const std::string window = x_.waitForWindow(kTitle);
  ASSERT_FALSE(window.empty()) << "the window did not appear";

  // The window as drawn: 10275 x 7125 twips.
  EXPECT_EQ(x_.run("xdotool getwindowgeometry " + window + " | grep Geometry"), "  Geometry: 685x475");
  x_.run("sleep 1");
  screenshot(window, "extractor-main-window.png");

  clickProcedi(window);
  ASSERT_TRUE(program->waitForExit(60)) << "the window stayed open after the export";
  EXPECT_EQ(fixture::readFile(output()).rfind(" 1 \r\nF\r\nTabellaAspettoBeni\r\n", 0), 0u);
}

TEST_F(ExtractorWindowTest, FailedPrecheckShowsTheReportAndKeepsTheWindow) {
  fixture::writeArchive(legacy() + "/Dunvex.mdb",
                        "DROP TABLE DatiAzienda; CREATE TABLE DatiAzienda (RagioneSociale1 Text(50));\n");
  configure(legacy());
  auto program = start({"\"" + output() + "\""});
  const std::string window = x_.waitForWindow(kTitle);
  ASSERT_FALSE(window.empty());

  clickProcedi(window);
  // txtErrore (hidden at start) appears with the report: its white fills the spot
  // where the bare window background was.
  EXPECT_TRUE(waitForColour(window, px(240 + 9735 / 2), px(3000 + 3855 * 3 / 4), "#FFFFFF"))
      << "the report box did not appear";
  EXPECT_TRUE(program->running());
  screenshot(window, "extractor-precheck-report.png");
  // "Procedi" is disabled: a second click starts nothing and the window stays.
  clickProcedi(window);
  x_.run("sleep 1");
  EXPECT_TRUE(program->running());
  EXPECT_FALSE(fixture::exists(output()));
}

TEST_F(ExtractorWindowTest, MissingLegacySettingIsReportedAtStart) {
  // The settings file is there but does not name the folder (a file named and missing is
  // an error of its own).
  fixture::writeFile(temp_ / "DunvexC", "");
  auto program = start({});
  const std::string warning = x_.waitForWindow(kWarningTitle);
  ASSERT_FALSE(warning.empty()) << "no warning for the missing setting";
  EXPECT_FALSE(dismissUntil(warning, kTitle).empty()) << "the main window did not follow the warning";
}

TEST_F(ExtractorWindowTest, MissingFolderIsReportedAndTheWindowStays) {
  configure(temp_ / "nowhere");
  fixture::writeFile(output(), "older");  // a failed run leaves it as it was
  auto program = start({"\"" + output() + "\""});
  const std::string window = x_.waitForWindow(kTitle);
  ASSERT_FALSE(window.empty());
  clickProcedi(window);
  const std::string warning = x_.waitForWindow(kWarningTitle);
  EXPECT_FALSE(warning.empty()) << "no warning for the missing folder";
  EXPECT_FALSE(dismissUntil(warning, "").empty());
  EXPECT_TRUE(x_.waitForWindow(kWarningTitle, 1).empty()) << "the warning stayed";
  EXPECT_TRUE(program->running());
  EXPECT_EQ(fixture::readFile(output()), "older");
}

// The archive named as the output: refused with a warning before anything is opened for
// writing; the archive keeps every byte and the window stays for another try.
TEST_F(ExtractorWindowTest, ArchiveAsOutputIsRefusedAndTheWindowStays) {
  fixture::writeArchive(legacy() + "/Dunvex.mdb", fixture::kCompanyRow);
  const std::string archive = fixture::readFile(legacy() + "/Dunvex.mdb");
  configure(legacy());
  auto program = start({"\"" + legacy() + "/Dunvex.mdb\""});
  const std::string window = x_.waitForWindow(kTitle);
  ASSERT_FALSE(window.empty());
  clickProcedi(window);
  const std::string warning = x_.waitForWindow(kWarningTitle);
  EXPECT_FALSE(warning.empty()) << "no warning for the archive given as the output";
  EXPECT_FALSE(dismissUntil(warning, "").empty());
  EXPECT_TRUE(program->running());
  EXPECT_EQ(fixture::readFile(legacy() + "/Dunvex.mdb"), archive);
}

TEST_F(ExtractorWindowTest, ImporterCommandLineAsksForTheMultiCompanyIndex) {
  fixture::makeFolder(legacy() + "/AZ_01");
  fixture::writeArchive(legacy() + "/AZ_01/Dunvex.mdb", fixture::kCompanyRow);
  configure(legacy());
  // As the importer passes it: the quoted path as one argument, then "-m".
  auto program = start({"\"" + output() + "\"", "-m"});
  const std::string window = x_.waitForWindow(kTitle);
  ASSERT_FALSE(window.empty());
  clickProcedi(window);
  ASSERT_TRUE(program->waitForExit(60));
  EXPECT_EQ(fixture::readFile(output()).rfind("MULTIAZIENDA\r\n1\r\n01\r\n" + (temp_ / "tmp/MV_"), 0), 0u);
}

}  // namespace
