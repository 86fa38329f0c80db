/*
 * Tests how a multi-company index is parsed into a first line, a declared count and an ordered
 * list of code and export-file pairs. Parsing records what the lines hold even when they disagree
 * with the count, and isMultiCompany holds once the header line matches, even with nothing after
 * it. consistencyProblem is a separate, later step: it returns an empty string for an index that
 * holds exactly what it declares, and a reason otherwise. readMultiCompanyIndex is checked against
 * a real temporary file and against a missing one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "exportfile/multi_company_index.h"
#include "temp_folder.h"

using exportfile::parseMultiCompanyIndex;

namespace {

// CR LF ends are stripped from each line, and the final empty line closes the list instead of
// starting a pair. Codes are kept as text, so the leading zero of 01 stays.
TEST(MultiCompanyIndex, ReadsCodesAndPathsInOrder) {
  auto index = parseMultiCompanyIndex(
      "MULTIAZIENDA\r\n2\r\n01\r\n/tmp/MV_1A2B.tmp\r\nB7\r\n/tmp/MV_3C4D.tmp\r\n\r\n");
  EXPECT_TRUE(index.isMultiCompany());
  EXPECT_EQ(index.declaredCount, 2);
  ASSERT_EQ(index.companies.size(), 2u);
  EXPECT_EQ(index.companies[0].code, "01");
  EXPECT_EQ(index.companies[0].exportFile, "/tmp/MV_1A2B.tmp");
  EXPECT_EQ(index.companies[1].code, "B7");
  EXPECT_EQ(index.companies[1].exportFile, "/tmp/MV_3C4D.tmp");
}

TEST(MultiCompanyIndex, WholeFileIsUtf8OnlyWhenAllOfItIs) {
  auto utf8 = parseMultiCompanyIndex("MULTIAZIENDA\n1\nA\n/tmp/Societ\xC3\xA0\n");
  EXPECT_EQ(utf8.companies.at(0).exportFile, "/tmp/Societ\xC3\xA0");
  // One byte that is not UTF-8 at the end makes the first lines Windows-1252 as well.
  auto ansi = parseMultiCompanyIndex("MULTIAZIENDA\n1\n\xC3\xA0\n/tmp/\xE0\n");
  // Because of that byte, the whole input is decoded as Windows-1252 and re-encoded. Each byte of
  // the two-byte code becomes its own two-byte sequence, four bytes in all.
  EXPECT_EQ(ansi.companies.at(0).code, "\xC3\x83\xC2\xA0");
  EXPECT_EQ(ansi.companies.at(0).exportFile, "/tmp/\xC3\xA0");
}

TEST(MultiCompanyIndex, AnExportFileIsNotAnIndex) {
  EXPECT_FALSE(parseMultiCompanyIndex(" 1200 \r\nF\r\nTabellaAspettoBeni\r\n").isMultiCompany());
  EXPECT_FALSE(parseMultiCompanyIndex("").isMultiCompany());
  EXPECT_EQ(parseMultiCompanyIndex("").firstLine, "");
  // The header match is case-sensitive. The count of 0 is not the reason here, since the uppercase
  // header with 0 is still an index in ConsistencyProblems.
  EXPECT_FALSE(parseMultiCompanyIndex("multiazienda\n0\n").isMultiCompany());
}

TEST(MultiCompanyIndex, EveryPairIsListedWhateverTheCountSays) {
  auto index = parseMultiCompanyIndex("MULTIAZIENDA\n3\nA\n/a\nB\n");
  EXPECT_EQ(index.declaredCount, 3);
  ASSERT_EQ(index.companies.size(), 1u);
  EXPECT_EQ(index.companies[0].code, "A");
  EXPECT_EQ(index.danglingLine, 5);
  EXPECT_TRUE(parseMultiCompanyIndex("MULTIAZIENDA\n2000000000\n").companies.empty());
  EXPECT_EQ(parseMultiCompanyIndex("MULTIAZIENDA\n-4\nA\n/a\n").companies.size(), 1u);
  // A trailing empty line is not taken as an empty code, so it adds no pair.
  EXPECT_TRUE(parseMultiCompanyIndex("MULTIAZIENDA\n0\n\n").companies.empty());
  EXPECT_EQ(parseMultiCompanyIndex("MULTIAZIENDA\n1\nA\n/a\nB\n/b\n\n").companies.size(), 2u);
}

// The import rebuilds the register from the index: one that does not hold exactly what
// it declares, or a code the extractor would never write, is refused with the reason.
TEST(MultiCompanyIndex, ConsistencyProblems) {
  const struct {
    const char* name;
    std::string bytes;
    std::string problem;  // "" = accepted; else a part of the reason
  } kCases[] = {
      {"as written", "MULTIAZIENDA\r\n2\r\nA\r\n/a\r\nB\r\n/b\r\n\r\n", ""},
      {"without the last empty line", "MULTIAZIENDA\n1\nA\n/a\n", ""},
      {"declares fewer", "MULTIAZIENDA\r\n1\r\nA\r\n/a\r\nB\r\n/b\r\n\r\n", "dichiara 1 aziende ma ne elenca 2"},
      {"declares more", "MULTIAZIENDA\r\n3\r\nA\r\n/a\r\nB\r\n/b\r\n\r\n", "dichiara 3 aziende ma ne elenca 2"},
      {"declares 0", "MULTIAZIENDA\r\n0\r\n\r\n", "dichiara 0 aziende"},
      {"declares 0 and lists one", "MULTIAZIENDA\r\n0\r\nA\r\n/a\r\n\r\n", "dichiara 0 aziende"},
      {"count not a number", "MULTIAZIENDA\r\ndue\r\nA\r\n/a\r\n\r\n", "la riga 2 deve contenere il numero"},
      {"count with blanks", "MULTIAZIENDA\r\n 1 \r\nA\r\n/a\r\n\r\n", "la riga 2 deve contenere il numero"},
      {"negative count", "MULTIAZIENDA\r\n-1\r\nA\r\n/a\r\n\r\n", "la riga 2 deve contenere il numero"},
      {"no count", "MULTIAZIENDA\r\n", "la riga 2 deve contenere il numero"},
      {"a line outside the pairs", "MULTIAZIENDA\r\n1\r\nA\r\n/a\r\nB\r\n", "la riga 5 non fa parte"},
      {"empty code", "MULTIAZIENDA\r\n2\r\nA\r\n/a\r\n\r\n/b\r\n\r\n", "\"\" (riga 5) è vuoto"},
      {"code ending in a blank", "MULTIAZIENDA\r\n1\r\n001 \r\n/a\r\n\r\n",
       "\"001 \" (riga 3) inizia o finisce con uno spazio"},
      {"code starting with a blank", "MULTIAZIENDA\r\n1\r\n 001\r\n/a\r\n\r\n", "inizia o finisce con uno spazio"},
      {"code ending in a dot", "MULTIAZIENDA\r\n1\r\n001.\r\n/a\r\n\r\n", "finisce con un punto"},
      {"code climbing out", "MULTIAZIENDA\r\n1\r\n../x\r\n/a\r\n\r\n", "separatore di cartella"},
      {"code naming a server", "MULTIAZIENDA\r\n1\r\nsrv:x\r\n/a\r\n\r\n", "contiene \":\""},
      {"empty path", "MULTIAZIENDA\r\n2\r\nA\r\n\r\nB\r\n/b\r\n\r\n",
       "manca il percorso del file dell'azienda \"A\" (riga 4)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto index = parseMultiCompanyIndex(c.bytes);
    // Every case carries the uppercase header, so each problem must come from consistencyProblem.
    // The no count case shows that the header alone is enough to parse.
    ASSERT_TRUE(index.isMultiCompany());
    const std::string problem = index.consistencyProblem();
    if (c.problem.empty()) EXPECT_EQ(problem, "");
    else EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
}

TEST(MultiCompanyIndex, ReadsAFile) {
  test_support::TempFolder dir("exportfile-index");
  std::string path = dir / "index.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out << "MULTIAZIENDA\r\n1\r\nX\r\n/tmp/MV_X.tmp\r\n\r\n";
  }
  auto index = exportfile::readMultiCompanyIndex(path);
  ASSERT_EQ(index.companies.size(), 1u);
  EXPECT_EQ(index.companies[0].code, "X");
  EXPECT_THROW(exportfile::readMultiCompanyIndex(dir / "none"), std::runtime_error);
}

}  // namespace
