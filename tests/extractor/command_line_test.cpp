// The extractor's command line as the importer and people write it.
#include <gtest/gtest.h>

#include "extractor/core/command_line.h"

namespace {

struct Case {
  const char* text;
  const char* outputPath;
  bool multiCompany;
};

class CommandLineTest : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTest, Parses) {
  const Case& c = GetParam();
  const extractor::CommandLine parsed = extractor::parseCommandLine(c.text);
  EXPECT_EQ(parsed.outputPath, c.outputPath) << "command line [" << c.text << "]";
  EXPECT_EQ(parsed.multiCompanyRequest, c.multiCompany) << "command line [" << c.text << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(
        Case{"", "ProvaExport.txt", false},
        Case{"   ", "ProvaExport.txt", false},
        Case{"\"/tmp/run 1/MV1A2B.tmp\"", "/tmp/run 1/MV1A2B.tmp", false},
        Case{"\"/tmp/run 1/MV1A2B.tmp\" -m", "/tmp/run 1/MV1A2B.tmp", true},
        Case{"  \"/tmp/MV1.tmp\" -m  ", "/tmp/MV1.tmp", true},
        Case{"/tmp/plain.txt", "/tmp/plain.txt", false},
        Case{"/tmp/plain.txt -m", "/tmp/plain.txt", true},
        // Only blank, minus, lower-case m is the suffix.
        Case{"\"/tmp/MV1.tmp\" -M", "\"/tmp/MV1.tmp\" -M", false},
        Case{"\"/tmp/MV1.tmp\"-m", "\"/tmp/MV1.tmp\"-m", false},
        // Exactly " -m" is not longer than the suffix: it is the path.
        Case{" -m", "-m", false},
        Case{"a -m", "a", true},
        // Quotes count only at both ends.
        Case{"\"/tmp/half.txt", "\"/tmp/half.txt", false},
        Case{"\"", "\"", false},
        Case{"\"\" -m", "", true}));

TEST(CommandLineText, JoinsArgumentsWithSingleBlanks) {
  const char* argv[] = {"EstraiArchiviC", "\"/tmp/a b/MV1.tmp\"", "-m"};
  EXPECT_EQ(extractor::commandLineText(3, argv), "\"/tmp/a b/MV1.tmp\" -m");
  EXPECT_EQ(extractor::commandLineText(1, argv), "");
  const extractor::CommandLine parsed = extractor::parseCommandLine(extractor::commandLineText(3, argv));
  EXPECT_EQ(parsed.outputPath, "/tmp/a b/MV1.tmp");
  EXPECT_TRUE(parsed.multiCompanyRequest);
}

}  // namespace
