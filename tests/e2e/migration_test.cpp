// The complete migration of a small legacy installation: the extractor writes exactly the
// golden export file, and the importer's run leaves every target table, the numbering
// counters, the company row and the sequences as e2e_target.golden shows them.
//
// After a deliberate change of either end, set E2E_ACTUAL_DIR to a folder: the test
// writes what it got there (e2e_export.golden, e2e_target.golden) for review.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "e2e_fixture.h"
#include "exportfile/section_catalogue.h"
#include "target_tables.h"

namespace e2e {
namespace {

void keepActual(const std::string& name, const std::string& bytes) {
  const char* folder = std::getenv("E2E_ACTUAL_DIR");
  if (folder != nullptr && *folder != '\0') writeFile(std::string(folder) + "/" + name, bytes);
}

// The golden target split into its blocks, keyed by the name in brackets.
std::map<std::string, std::string> goldenBlocks() {
  std::map<std::string, std::string> blocks;
  const std::string text = readFile(testFile("e2e_target.golden"));
  std::string name;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(start, end - start);
    if (!line.empty() && line[0] == '[') name = line.substr(1, line.find(']') - 1);
    blocks[name] += line;
    start = end;
  }
  return blocks;
}

// One migration for the whole suite: archive, export, installation, import. A failure on
// the way is kept and reported by every test.
struct Migration {
  TempFolder folder;
  std::string exportPath = folder / "MVexport.txt";
  std::string databaseFile;
  std::string failure;

  Migration() {
    try {
      const std::string legacy = folder / "dunvex";
      const std::string kaltro = folder / "kaltro";
      std::filesystem::create_directory(legacy);
      std::filesystem::create_directory(kaltro);
      writeLegacyInstallation(legacy);
      exportArchive(legacy, exportPath);
      keepActual("e2e_export.golden", readFile(exportPath));
      databaseFile = installKaltro(kaltro);
      importExport(exportPath, databaseFile);
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
};

const Migration& migration() {
  static const Migration done;
  return done;
}

TEST(CompleteMigration, ExportFileIsTheGoldenOneByteForByte) {
  const Migration& m = migration();
  ASSERT_TRUE(m.failure.empty()) << m.failure;
  const std::string golden = readFile(testFile("e2e_export.golden"));
  const std::string actual = readFile(m.exportPath);
  // Compare line by line first: a difference then names its line.
  std::size_t line = 1, at = 0;
  for (; at < golden.size() && at < actual.size() && golden[at] == actual[at]; ++at)
    if (golden[at] == '\n') ++line;
  EXPECT_EQ(golden.size(), actual.size());
  EXPECT_EQ(golden.size(), at) << "first difference on line " << line;
}

// The fixture is meant to exercise every section at both ends: a section that exports
// nothing would pass through the golden comparisons unnoticed.
TEST(CompleteMigration, EverySectionCarriesRecords) {
  const Migration& m = migration();
  ASSERT_TRUE(m.failure.empty()) << m.failure;
  const std::string file = readFile(m.exportPath);
  ASSERT_EQ(45u, exportfile::catalogue::sections().size());
  std::size_t from = 0;
  for (const auto& section : exportfile::catalogue::sections()) {
    const std::size_t header = file.find("\r\n" + section.name + "\r\n", from);
    ASSERT_NE(std::string::npos, header) << section.name << " missing or out of order";
    const std::size_t count = header + section.name.size() + 4;
    EXPECT_GT(std::stoi(file.substr(count, file.find("\r\n", count) - count)), 0) << section.name;
    from = count;
  }
}

TEST(CompleteMigration, EveryTargetTableHoldsTheImportedRows) {
  const Migration& m = migration();
  ASSERT_TRUE(m.failure.empty()) << m.failure;
  const auto actual = describeTarget(m.databaseFile);
  std::string whole;
  for (const auto& block : actual) whole += block.second;
  keepActual("e2e_target.golden", whole);

  const auto golden = goldenBlocks();
  for (const auto& [name, text] : actual) {
    auto expected = golden.find(name);
    ASSERT_NE(golden.end(), expected) << "no golden block for " << name;
    EXPECT_EQ(expected->second, text) << name;
  }
  EXPECT_EQ(golden.size(), actual.size());
}

TEST(CompleteMigration, WorkTableIsDroppedAtTheEnd) {
  const Migration& m = migration();
  ASSERT_TRUE(m.failure.empty()) << m.failure;
  EXPECT_EQ(0, rowCount(m.databaseFile,
                        "RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TMP_PRIMANOTA_MOVIMENTI'"));
}

}  // namespace
}  // namespace e2e
