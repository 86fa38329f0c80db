// The multi-company export: discovery of the "AZ_" companies, their pre-checks, one
// "MV_" file per company in the temporary folder, the index file written last.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "extractor/core/extraction_error.h"
#include "extractor/core/extraction_run.h"
#include "extractor/core/legacy_installation.h"
#include "extractor/core/multi_company_export.h"
#include "legacy_fixture.h"

namespace {

// Points the system temporary folder (TMPDIR) at a folder of the test.
class TemporaryFolderOverride {
 public:
  // Keeps any current TMPDIR before replacing it. The export puts its per-company files in the
  // folder TMPDIR names.
  explicit TemporaryFolderOverride(const std::string& folder) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    setenv("TMPDIR", folder.c_str(), 1);
  }
  // An empty saved value counts as "was not set", so the variable is removed instead of being set
  // to empty.
  ~TemporaryFolderOverride() {
    if (old_.empty()) unsetenv("TMPDIR"); else setenv("TMPDIR", old_.c_str(), 1);
  }

 private:
  std::string old_;
};

// scratch_ holds "tmp", which TMPDIR is pointed at, "legacy", the installation, and the index
// path. The index sits outside "tmp", so companyFiles lists only company files.
class MultiCompanyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::makeFolder(scratch_ / "tmp");
    fixture::makeFolder(legacy());
  }
  std::string legacy() const { return scratch_ / "legacy"; }
  // A company is the folder "AZ_" plus its code under the installation. addCompany creates it and
  // builds its "Dunvex.mdb" from the SQL, by default just kCompanyRow.
  std::string companyFolder(const std::string& code) const { return legacy() + "/AZ_" + code; }
  void addCompany(const std::string& code, const std::string& sql = fixture::kCompanyRow) {
    fixture::makeFolder(companyFolder(code));
    fixture::writeArchive(companyFolder(code) + "/Dunvex.mdb", sql);
  }
  // multiCompanyRequest asks for the multi-company export, and outputPath is where the index goes.
  extractor::ExtractionRequest request() const {
    extractor::ExtractionRequest r;
    r.folder = legacy();
    r.outputPath = scratch_ / "index.txt";
    r.multiCompanyRequest = true;
    return r;
  }
  std::vector<std::string> companyFiles() const { return fixture::listFolder(scratch_ / "tmp"); }

  fixture::TempFolder scratch_;
};

// B02 is created before A01, so the expected order can come only from the names. The regular file
// AZ_D04 must be skipped, because a company needs a folder.
TEST_F(MultiCompanyTest, ExportsEveryCompanyInNameOrderAndWritesTheIndexLast) {
  TemporaryFolderOverride tmp(scratch_ / "tmp");
  addCompany("B02");
  addCompany("A01");
  fixture::writeFile(legacy() + "/AZ_D04", "a file, not a folder");

  EXPECT_EQ(extractor::discoverCompanies(legacy()), (std::vector<std::string>{"A01", "B02"}));

  fixture::RecordingUi ui;
  ASSERT_EQ(extractor::runExtraction(request(), ui), extractor::ExtractionOutcome::Exported);

  const std::vector<std::string> files = companyFiles();
  ASSERT_EQ(files.size(), 2u);
  // rfind(prefix, 0) == 0 is a starts-with test, used the same way throughout.
  for (const std::string& name : files) EXPECT_EQ(name.rfind("MV_", 0), 0u) << name;

  // For two companies the index is "MULTIAZIENDA", "2", "A01", path, "B02", path, then an empty
  // line, each ending in CRLF. The paths are not known in advance, so they are cut out between the
  // fixed parts.
  const std::string index = fixture::readFile(scratch_ / "index.txt");
  // "MULTIAZIENDA", the count, (code, path) pairs, and the empty line of the last print.
  const std::string start = "MULTIAZIENDA\r\n2\r\nA01\r\n";
  ASSERT_EQ(index.substr(0, start.size()), start);
  // The first path runs from the end of the fixed start to the next CRLF.
  const std::size_t firstPathEnd = index.find("\r\n", start.size());
  const std::string firstPath = index.substr(start.size(), firstPathEnd - start.size());
  const std::string secondStart = "\r\nB02\r\n";
  ASSERT_EQ(index.substr(firstPathEnd, secondStart.size()), secondStart);
  const std::size_t secondPathStart = firstPathEnd + secondStart.size();
  const std::size_t secondPathEnd = index.find("\r\n", secondPathStart);
  const std::string secondPath = index.substr(secondPathStart, secondPathEnd - secondPathStart);
  // After the second path exactly two CRLFs remain: the one ending the path and the empty last
  // line.
  EXPECT_EQ(index.substr(secondPathEnd), "\r\n\r\n");

  for (const std::string& path : {firstPath, secondPath}) {
    EXPECT_EQ(path.rfind(scratch_ / "tmp/MV_", 0), 0u) << path;
    // Each company file is a complete single-company export: its own total and flag.
    EXPECT_EQ(fixture::readFile(path).rfind(" 1 \r\nF\r\nTabellaAspettoBeni\r\n 0 \r\nBancheAppoggio\r\n", 0), 0u);
  }
}

// B02 carries an invoice with a NULL destination, so its pre-check fails while A01 passes.
TEST_F(MultiCompanyTest, CompanyThatFailsItsChecksStopsEverything) {
  TemporaryFolderOverride tmp(scratch_ / "tmp");
  addCompany("A01");
  addCompany("B02", std::string(fixture::kCompanyRow) +
                        "INSERT INTO TestataFattAcc (idDocumento, Numero, Data, idDestinazione) VALUES "
                        "(1, 7, '2020-03-05', NULL);\n");
  fixture::RecordingUi ui;
  EXPECT_EQ(extractor::runExtraction(request(), ui), extractor::ExtractionOutcome::PrecheckFailed);
  // Exactly one report, naming the failing company ahead of the pre-check text.
  ASSERT_EQ(ui.reports.size(), 1u);
  EXPECT_EQ(ui.reports[0].rfind("Azienda: B02\r\n\r\nPer alcune fatture accompagnatorie manca la destinazione.\r\n", 0),
            0u);
  EXPECT_TRUE(companyFiles().empty());  // the first company was not exported either
  EXPECT_FALSE(fixture::exists(scratch_ / "index.txt"));
}

// A company folder whose archive cannot be read would be left out of the index, and
// the import would take the company out of Kaltro: the export is refused, naming every
// such folder and why, and nothing is written.
TEST_F(MultiCompanyTest, CompanyFolderWithoutItsArchiveIsRefused) {
  // Each entry breaks the two company folders in its own way. reason is the fragment the refusal
  // message must contain for that kind of break.
  const struct {
    const char* name;
    std::function<void(const std::string& folder)> breakIt;
    std::string reason;
    bool needsPermissions;  // an unreadable file can be read all the same by root
  } kCases[] = {
      {"no archive", [](const std::string&) {}, "manca l'archivio \"Dunvex.mdb\"", false},
      {"archive is a folder", [](const std::string& f) { fixture::makeFolder(f + "/Dunvex.mdb"); },
       "/Dunvex.mdb\" è una cartella, non un archivio", false},
      {"archive is a link to nothing",
       [](const std::string& f) { ASSERT_EQ(::symlink("altrove.mdb", (f + "/Dunvex.mdb").c_str()), 0); },
       "manca l'archivio \"Dunvex.mdb\"", false},
      {"archive unreadable",
       [](const std::string& f) {
         fixture::writeArchive(f + "/Dunvex.mdb", fixture::kCompanyRow);
         ::chmod((f + "/Dunvex.mdb").c_str(), 0);
       },
       "/Dunvex.mdb\" non si può leggere", true},
      {"folder unreadable", [](const std::string& f) { ::chmod(f.c_str(), 0); }, "la cartella non si può leggere",
       true},
  };
  // Every case builds its own scratch folder, so folders left at mode 0 by one case cannot affect
  // the next.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Permission bits do not stop root, so the unreadable-file and unreadable-folder cases are
    // skipped when running as euid 0.
    if (c.needsPermissions && ::geteuid() == 0) continue;
    fixture::TempFolder scratch;
    fixture::makeFolder(scratch / "tmp");
    fixture::makeFolder(scratch / "legacy");
    TemporaryFolderOverride tmp(scratch / "tmp");
    fixture::makeFolder(scratch / "legacy/AZ_A01");
    fixture::writeArchive(scratch / "legacy/AZ_A01/Dunvex.mdb", fixture::kCompanyRow);
    // Two broken folders, so the message is checked for naming every one of them and not only the
    // first found.
    for (const char* broken : {"AZ_B02", "AZ_C03"}) {
      fixture::makeFolder(scratch / ("legacy/" + std::string(broken)));
      c.breakIt(scratch / ("legacy/" + std::string(broken)));
    }
    // A pre-existing index with known content shows that the refusal leaves the output path alone.
    fixture::writeFile(scratch / "index.txt", "older");
    extractor::ExtractionRequest r = request();
    r.folder = scratch / "legacy";
    r.outputPath = scratch / "index.txt";
    fixture::RecordingUi ui;
    // Only ExtractionRefused counts as the expected result. A normal return fails the test, and
    // any other exception escapes and fails it too.
    try {
      extractor::runExtraction(r, ui);
      ADD_FAILURE() << "exported";
    } catch (const extractor::ExtractionRefused& e) {
      const std::string message = e.what();
      for (const char* broken : {"AZ_B02", "AZ_C03"})
        EXPECT_NE(message.find("\"" + scratch / ("legacy/" + std::string(broken)) + "\": "), std::string::npos)
            << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
      // The healthy company must not appear among the refused folders.
      EXPECT_EQ(message.find("AZ_A01"), std::string::npos) << message;
      EXPECT_NE(message.find("l'importazione la toglierebbe da Kaltro"), std::string::npos) << message;
    }
    // Gives the broken folders back their permissions so the rest of the case and the removal of
    // scratch can read them.
    for (const char* broken : {"AZ_B02", "AZ_C03"})
      ::chmod((scratch / ("legacy/" + std::string(broken))).c_str(), 0700);
    EXPECT_EQ(fixture::readFile(scratch / "index.txt"), "older");
    EXPECT_TRUE(fixture::listFolder(scratch / "tmp").empty());
  }
}

// A company whose note the file cannot carry stops everything as a failed pre-check
// does, after the companies before it were written: their files go too.
TEST_F(MultiCompanyTest, CompanyWithANoteTheFileCannotCarryStopsEverything) {
  TemporaryFolderOverride tmp(scratch_ / "tmp");
  addCompany("A01");
  // The note holds text the report describes as a line the file cannot carry. The report must give
  // the section, the record key and the field.
  addCompany("B02", std::string(fixture::kCompanyRow) +
                        "INSERT INTO CliFor (idCliFor, RagioneSociale1, Note) VALUES "
                        "(3, 'Rossi', '@#£$%&/()=?<>FINE MEMO@#£$%&/()=?<>');\n");
  fixture::RecordingUi ui;
  EXPECT_EQ(extractor::runExtraction(request(), ui), extractor::ExtractionOutcome::PrecheckFailed);
  ASSERT_EQ(ui.reports.size(), 1u);
  EXPECT_EQ(ui.reports[0].rfind("Azienda: B02\r\n\r\nAlcune note contengono una riga uguale", 0), 0u) << ui.reports[0];
  EXPECT_NE(ui.reports[0].find("Sezione CliFor, idCliFor 3, campo Note\r\n"), std::string::npos);
  // A01's file, written before B02 failed, is removed, and no index is made.
  EXPECT_TRUE(companyFiles().empty());
  EXPECT_FALSE(fixture::exists(scratch_ / "index.txt"));
}

// A multi-company request on a folder with "Dunvex.mdb" at its top and no AZ_ folders gives an
// ordinary single-company file at outputPath. That file starts with the same total and flag as
// each company file, and nothing goes to the temporary folder.
TEST_F(MultiCompanyTest, RequestOnSingleCompanyInstallationWritesAnExportFile) {
  TemporaryFolderOverride tmp(scratch_ / "tmp");
  fixture::writeArchive(legacy() + "/Dunvex.mdb", fixture::kCompanyRow);
  fixture::RecordingUi ui;
  ASSERT_EQ(extractor::runExtraction(request(), ui), extractor::ExtractionOutcome::Exported);
  EXPECT_EQ(fixture::readFile(scratch_ / "index.txt").substr(0, 8), " 1 \r\nF\r\n");
  EXPECT_TRUE(companyFiles().empty());
}

// TMPDIR names a folder that does not exist, so making the first company file throws
// TemporaryFileError before any index exists.
TEST_F(MultiCompanyTest, MissingTemporaryFolderIsReported) {
  TemporaryFolderOverride tmp(scratch_ / "no-such-folder");
  addCompany("A01");
  fixture::RecordingUi ui;
  EXPECT_THROW(extractor::runExtraction(request(), ui), extractor::TemporaryFileError);
  EXPECT_FALSE(fixture::exists(scratch_ / "index.txt"));
}

}  // namespace

namespace {

// Both the "AZ_" prefix and the archive name match in any case. The code is what follows the
// three-character prefix, kept as written: "Az_001" gives "001".
TEST_F(MultiCompanyTest, CompanyFoldersAndArchivesMatchInAnyCase) {
  TemporaryFolderOverride tmp(scratch_ / "tmp");
  fixture::makeFolder(legacy() + "/Az_001");
  fixture::writeArchive(legacy() + "/Az_001/DUNVEX.MDB", fixture::kCompanyRow);
  fixture::makeFolder(legacy() + "/az_002");
  fixture::writeArchive(legacy() + "/az_002/dunvex.mdb", fixture::kCompanyRow);
  fixture::RecordingUi ui;
  ASSERT_EQ(extractor::runExtraction(request(), ui), extractor::ExtractionOutcome::Exported);
  const std::string index = fixture::readFile(scratch_ / "index.txt");
  EXPECT_EQ(index.rfind("MULTIAZIENDA\r\n2\r\n001\r\n", 0), 0u) << index;
  EXPECT_NE(index.find("\r\n002\r\n"), std::string::npos) << index;
  EXPECT_EQ(companyFiles().size(), 2u);
}

// Company folders the import could not use, or that Windows would take for one folder:
// refused before anything is written, naming the folder.
struct RefusedFolders {
  const char* name;
  std::vector<std::string> folders;
  std::string expected;  // part of the message
};

class RefusedCompanyTest : public MultiCompanyTest, public ::testing::WithParamInterface<RefusedFolders> {};

// Each folder gets a readable archive, so only its name can cause the refusal.
TEST_P(RefusedCompanyTest, NothingIsWritten) {
  TemporaryFolderOverride tmp(scratch_ / "tmp");
  addCompany("A01");
  for (const std::string& folder : GetParam().folders) {
    fixture::makeFolder(legacy() + "/" + folder);
    fixture::writeArchive(legacy() + "/" + folder + "/Dunvex.mdb", fixture::kCompanyRow);
  }
  fixture::writeFile(scratch_ / "index.txt", "older");
  fixture::RecordingUi ui;
  try {
    extractor::runExtraction(request(), ui);
    FAIL() << "the folders were accepted";
  } catch (const extractor::ExtractionRefused& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().expected), std::string::npos) << e.what();
  }
  EXPECT_EQ(fixture::readFile(scratch_ / "index.txt"), "older");
  EXPECT_TRUE(companyFiles().empty());
}

// The line break is reported escaped as \x0D\x0A. too_long is 3 + 246 = 249 characters. In the
// case pair, "AZ_B" comes before "AZ_b" because uppercase sorts first by byte. The last case
// clashes with the AZ_A01 made by addCompany. The lambda turns name into the instance name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCompanyTest,
    ::testing::Values(
        RefusedFolders{"line_break", {"AZ_x\r\nevil"}, "AZ_x\\x0D\\x0Aevil\" non può essere esportata"},
        RefusedFolders{"colon", {"AZ_srv:x"}, "contiene \":\""},
        RefusedFolders{"dots", {"AZ_.."}, "contiene \"..\""},
        RefusedFolders{"backslash", {"AZ_a\\b"}, "separatore di cartella"},
        RefusedFolders{"too_long", {"AZ_" + std::string(246, 'c')}, "troppo lungo"},
        RefusedFolders{"empty_code", {"AZ_"}, "è vuoto"},
        RefusedFolders{"codes_equal_but_for_case", {"AZ_b", "AZ_B"}, "\"AZ_B\" e \"AZ_b\""},
        RefusedFolders{"prefixes_equal_but_for_case", {"az_A01"}, "\"AZ_A01\" e \"az_A01\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Writing the index there would overwrite B02's archive. The run must refuse before writing, which
// is shown by comparing the archive's bytes before and after.
TEST_F(MultiCompanyTest, IndexPathThatIsACompanyArchiveIsRefused) {
  TemporaryFolderOverride tmp(scratch_ / "tmp");
  addCompany("A01");
  addCompany("B02");
  const std::string archive = fixture::readFile(companyFolder("B02") + "/Dunvex.mdb");
  extractor::ExtractionRequest r = request();
  r.outputPath = companyFolder("B02") + "/Dunvex.mdb";
  fixture::RecordingUi ui;
  EXPECT_THROW(extractor::runExtraction(r, ui), extractor::ExtractionRefused);
  EXPECT_EQ(fixture::readFile(companyFolder("B02") + "/Dunvex.mdb"), archive);
  EXPECT_TRUE(companyFiles().empty());
}

// A failure in the second company leaves the index path as it was, and no empty file of
// the failing company in the temporary folder.
TEST_F(MultiCompanyTest, FailedCompanyLeavesTheIndexAsItWas) {
  TemporaryFolderOverride tmp(scratch_ / "tmp");
  addCompany("A01");
  // Reading B02's CondPag row with this id throws std::out_of_range, which escapes runExtraction.
  addCompany("B02", std::string(fixture::kCompanyRow) +
                        "INSERT INTO CondPag (idCondPag, Descrizione) VALUES (40000, 'Troppo');\n");
  fixture::writeFile(scratch_ / "index.txt", "older");
  fixture::RecordingUi ui;
  EXPECT_THROW(extractor::runExtraction(request(), ui), std::out_of_range);
  EXPECT_EQ(fixture::readFile(scratch_ / "index.txt"), "older");
  // Only the three original entries are in the scratch root, so no half-written index file is left
  // beside index.txt.
  EXPECT_EQ(fixture::listFolder(scratch_.path()), (std::vector<std::string>{"index.txt", "legacy", "tmp"}));
  EXPECT_EQ(companyFiles().size(), 1u);  // the first company's complete file stays
}

}  // namespace
