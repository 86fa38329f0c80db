// Company codes become file names inside the Kaltro folder: the ones that could leave
// it, or name a drive or a server, are refused.
#include <gtest/gtest.h>

#include "exportfile/company_code.h"
#include "importer/core/company_provisioning.h"

namespace {

TEST(CompanyCode, OnlyPlainNamesAreAccepted) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"ROSSI", true},      {"01", true},         {"Bianchi & C", true}, {"caff\xC3\xA8", true},
      {"", true},           {"a.b", true},        {"../x", false},       {"..", false},
      {"a/b", false},       {"a\\b", false},      {"C:", false},         {"srv:x", false},
      {"a\tb", false},      {"a\nb", false},      {std::string("a\x7f", 2), false},
  };
  for (const auto& [code, accepted] : cases)
    EXPECT_EQ(importer::CompanyCodeProblem(code).empty(), accepted) << "code '" << code << "'";
}

}  // namespace

namespace {

// The extractor's own rule, which a listed code of an index file must pass too: a code
// Windows could not have as a folder name, or that is empty, never reaches a file name.
TEST(CompanyCode, ListedCodesFollowTheExtractorsRule) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"001", true},   {"Bianchi & C", true}, {"a.b", true},   {"a b", true},   {"", false},
      {"001 ", false}, {" 001", false},       {"001.", false}, {"../x", false}, {"C:", false},
  };
  for (const auto& [code, accepted] : cases)
    EXPECT_EQ(exportfile::companyCodeProblem(code).empty(), accepted) << "code '" << code << "'";
}

}  // namespace
