// The section writers of each group on the fixture archive of its suite, line by line
// against the golden text the suite's importer tests read, and on an empty archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "archive_test.h"
#include "section_export.h"
#include "test_support.h"
#include "exportfile/section_catalogue.h"

namespace {

using test_support::PaymentConditions;

struct Group {
  const char* name;
  const char* fixtureSql;  // the archive, under tests/
  const char* golden;      // what the writers give for it, under tests/
  std::vector<std::string> sections;
  // Documents and prima nota name payment conditions: CondPag is written first there, as
  // in a real export, so that references are checked against the archive's conditions.
  PaymentConditions conditions;
};

// Failure messages name the group, not the bytes of the struct.
void PrintTo(const Group& group, std::ostream* out) { *out << group.name; }

std::vector<std::string> plus(std::vector<std::string> sections, const std::string& name) {
  sections.push_back(name);
  return sections;
}

std::vector<std::string> without(std::vector<std::string> sections, const std::string& name) {
  sections.erase(std::remove(sections.begin(), sections.end(), name), sections.end());
  return sections;
}

std::vector<Group> groups() {
  using exportfile::catalogue::RunGroup;
  using exportfile::catalogue::sectionsOf;
  return {
      // Negative ids, Null flags, "s", an empty Aliquota, the Yes/No line 5 of TabellaIVA,
      // "01" and "1", the memo with its CR LF and 1497 characters, control characters
      // dropped from ordinary text, idCondPag 7 (not exported) as an empty line, the agent
      // without its CliFor row left out of Agenti and of the links.
      {"masterdata", "sections_masterdata/masterdata_archive.sql", "sections_masterdata/masterdata_export.golden",
       sectionsOf(RunGroup::MasterData), PaymentConditions::NotExported},
      // The memo in Windows-1252 with its marker, control characters dropped from ordinary
      // text, items without barcode left out of BarcodeMagazzino, orphan movements and
      // links left out, the bill of materials naming a missing item kept, the four layout
      // rows left out and the count line without them, Null and exponent numbers.
      {"warehouse", "sections_warehouse/warehouse_archive.sql", "sections_warehouse/warehouse_export.golden",
       sectionsOf(RunGroup::Warehouse), PaymentConditions::NotExported},
      // The headers and rows of the customer missing from CliFor left out, a row without
      // header left out, the payment condition 9 (not exported) as an empty line, both
      // discounts of an invoice written (the importer chooses), Null numbers and texts as
      // empty lines, every counter row.
      {"documents", "sections_documents/documents_archive.sql", "sections_documents/documents_export.golden",
       plus(sectionsOf(RunGroup::Documents), "ProgrDocumenti"), PaymentConditions::ExportedFirst},
      // Invoices found and gone ("P_" with an empty id), the accompanying-invoice table
      // looked up for "FA", other codes untouched, the undelivered payment condition
      // written empty, the memo with its marker, movements and VAT lines of an entry
      // without customer and VAT kind "A" left out, Yes/No and Currency encodings, the
      // plain and Euro journal amounts.
      {"primanota", "sections_primanota/primanota_archive.sql", "sections_primanota/primanota_export.golden",
       without(sectionsOf(RunGroup::Accounting), "ProgrDocumenti"), PaymentConditions::ExportedFirst},
  };
}

class SectionWriters : public test_support::ArchiveTest, public ::testing::WithParamInterface<Group> {};

void expectSameLines(const std::string& golden, const std::string& written) {
  std::size_t at = 0, line = 1;
  while (at < written.size() && at < golden.size()) {
    const std::size_t wEnd = written.find("\r\n", at), gEnd = golden.find("\r\n", at);
    ASSERT_EQ(golden.substr(at, gEnd - at), written.substr(at, wEnd - at)) << "line " << line;
    ASSERT_EQ(wEnd, gEnd) << "line " << line;
    at = wEnd + 2;
    ++line;
  }
  EXPECT_EQ(golden.size(), written.size());
}

TEST_P(SectionWriters, WritesTheGoldenText) {
  const Group& group = GetParam();
  const std::string tests = test_support::environment("PROJECT_SOURCE_DIR") + "/tests/";
  test_support::writeArchive(archive, test_support::readFile(tests + group.fixtureSql));
  const std::string written = test_support::exportSections(archive, group.sections, group.conditions);
  const std::string golden = test_support::readFile(tests + group.golden);
  // Left in the build folder for inspection when they differ.
  if (written != golden)
    test_support::writeFile(test_support::environment("PROJECT_BINARY_DIR") + "/" + group.name + "_written.txt",
                            written);
  expectSameLines(golden, written);
}

// Empty tables: every section is its header and " 0 ", the ones that add or drop records
// (LinkAgentiCliFor, BarcodeMagazzino, ProgrDocumenti) included.
TEST_P(SectionWriters, EmptyArchiveGivesCountZeroEverywhere) {
  const Group& group = GetParam();
  test_support::writeArchive(archive, "");
  std::string expected;
  for (const std::string& section : group.sections) expected += section + "\r\n 0 \r\n";
  EXPECT_EQ(expected, test_support::exportSections(archive, group.sections, group.conditions));
}

INSTANTIATE_TEST_SUITE_P(Groups, SectionWriters, ::testing::ValuesIn(groups()),
                         [](const ::testing::TestParamInfo<Group>& info) { return std::string(info.param.name); });

}  // namespace
