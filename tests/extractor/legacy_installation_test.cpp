// The legacy installation as copied from Windows (names in any letter case), and outputs
// that must be refused before anything is opened for writing: the archive itself, by any
// path.
#include <gtest/gtest.h>

#include <unistd.h>

#include "extractor/core/extraction_error.h"
#include "extractor/core/extraction_run.h"
#include "extractor/core/legacy_installation.h"
#include "legacy_fixture.h"

namespace {

// Only the folder and output are set; every other field of the request keeps its default.
extractor::ExtractionRequest requestFor(const std::string& folder, const std::string& output) {
  extractor::ExtractionRequest request;
  request.folder = folder;
  request.outputPath = output;
  return request;
}

TEST(LegacyInstallation, ArchiveNameMatchesInAnyCase) {
  // Each spelling gets a fresh temporary folder, so exactly one archive exists per run.
  for (const std::string name : {"DUNVEX.MDB", "dunvex.mdb", "Dunvex.Mdb"}) {
    SCOPED_TRACE(name);
    fixture::TempFolder temp;
    fixture::makeFolder(temp / "legacy");
    fixture::writeArchive(temp / ("legacy/" + name), fixture::kCompanyRow);
    // The path must come back with the letter case as written on disk, not a normalised name.
    EXPECT_EQ(extractor::archivePath(temp / "legacy"), temp / ("legacy/" + name));
    fixture::RecordingUi ui;
    ASSERT_EQ(extractor::runExtraction(requestFor(temp / "legacy", temp / "out.txt"), ui),
              extractor::ExtractionOutcome::Exported);
    // rfind with position 0 tests for a prefix: the output must start with " 1 ", then "F", then
    // the first table name, with CRLF line endings.
    EXPECT_EQ(fixture::readFile(temp / "out.txt").rfind(" 1 \r\nF\r\nTabellaAspettoBeni\r\n", 0), 0u);
  }
}

TEST(LegacyInstallation, TwoArchivesEqualButForCaseAreRefused) {
  fixture::TempFolder temp;
  fixture::makeFolder(temp / "legacy");
  fixture::writeArchive(temp / "legacy/Dunvex.mdb", fixture::kCompanyRow);
  // The second file is not an archive at all. The expected refusal names both files, so it rests
  // on the names alone.
  fixture::writeFile(temp / "legacy/DUNVEX.MDB", "another file");
  // A pre-existing output lets the last check prove that the refused run wrote nothing.
  fixture::writeFile(temp / "out.txt", "older");
  fixture::RecordingUi ui;
  try {
    extractor::runExtraction(requestFor(temp / "legacy", temp / "out.txt"), ui);
    FAIL() << "two archives were accepted";
  } catch (const extractor::ExtractionRefused& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(temp / "legacy"), std::string::npos) << message;
    // The expected order lists DUNVEX.MDB first, which is also byte order because 'U' sorts before
    // 'u'.
    EXPECT_NE(message.find("\"DUNVEX.MDB\" e \"Dunvex.mdb\""), std::string::npos) << message;
  }
  EXPECT_EQ(fixture::readFile(temp / "out.txt"), "older");
}

// The output is the archive: given directly, through a symbolic link, through a hard
// link. The archive keeps every byte and nothing is written.
TEST(LegacyInstallation, OutputThatIsTheArchiveIsRefusedBeforeWriting) {
  fixture::TempFolder temp;
  fixture::makeFolder(temp / "legacy");
  fixture::writeArchive(temp / "legacy/Dunvex.mdb", fixture::kCompanyRow);
  // The archive's bytes are taken once, before the loop, so each refused run can be compared
  // against them.
  const std::string archive = fixture::readFile(temp / "legacy/Dunvex.mdb");
  ASSERT_EQ(::symlink((temp / "legacy/Dunvex.mdb").c_str(), (temp / "link.mdb").c_str()), 0);
  ASSERT_EQ(::link((temp / "legacy/Dunvex.mdb").c_str(), (temp / "hard.mdb").c_str()), 0);
  // These are four routes to the same file: directly, with a ".." detour, through a symbolic link
  // and through a hard link. The hard link is its own path with nothing to resolve, so comparing
  // resolved paths alone would not catch it.
  for (const std::string output : {temp / "legacy/Dunvex.mdb", temp / "legacy/../legacy/Dunvex.mdb",
                                   temp / "link.mdb", temp / "hard.mdb"}) {
    SCOPED_TRACE(output);
    fixture::RecordingUi ui;
    try {
      extractor::runExtraction(requestFor(temp / "legacy", output), ui);
      FAIL() << "the archive was taken as the output";
    } catch (const extractor::ExtractionRefused& e) {
      EXPECT_NE(std::string(e.what()).find("è l'archivio"), std::string::npos) << e.what();
    }
    EXPECT_EQ(fixture::readFile(temp / "legacy/Dunvex.mdb"), archive);
    // No temporary or partial file may be left beside the archive.
    EXPECT_EQ(fixture::listFolder(temp / "legacy"), std::vector<std::string>{"Dunvex.mdb"});
    // Zero means every busy(true) was matched by busy(false), or busy was never raised, even
    // though the run threw.
    EXPECT_EQ(ui.busyDepth, 0);
  }
}

}  // namespace
