#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "exportfile/multi_company_index.h"
#include "temp_folder.h"

using exportfile::parseMultiCompanyIndex;

namespace {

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
  EXPECT_EQ(ansi.companies.at(0).code, "\xC3\x83\xC2\xA0");
  EXPECT_EQ(ansi.companies.at(0).exportFile, "/tmp/\xC3\xA0");
}

TEST(MultiCompanyIndex, AnExportFileIsNotAnIndex) {
  EXPECT_FALSE(parseMultiCompanyIndex(" 1200 \r\nF\r\nTabellaAspettoBeni\r\n").isMultiCompany());
  EXPECT_FALSE(parseMultiCompanyIndex("").isMultiCompany());
  EXPECT_EQ(parseMultiCompanyIndex("").firstLine, "");
  EXPECT_FALSE(parseMultiCompanyIndex("multiazienda\n0\n").isMultiCompany());
}

TEST(MultiCompanyIndex, PairsTheFileDoesNotHoldAreLeftOut) {
  auto index = parseMultiCompanyIndex("MULTIAZIENDA\n3\nA\n/a\nB\n");
  EXPECT_EQ(index.declaredCount, 3);
  ASSERT_EQ(index.companies.size(), 1u);
  EXPECT_EQ(index.companies[0].code, "A");
  EXPECT_TRUE(parseMultiCompanyIndex("MULTIAZIENDA\n2000000000\n").companies.empty());
  EXPECT_TRUE(parseMultiCompanyIndex("MULTIAZIENDA\n-4\nA\n/a\n").companies.empty());
  EXPECT_TRUE(parseMultiCompanyIndex("MULTIAZIENDA\n0\n\n").companies.empty());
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
