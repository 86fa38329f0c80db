// The legacy program's per-user settings file.
#include <gtest/gtest.h>

#include <cstdlib>

#include "legacy_fixture.h"
#include "platform/legacy_settings.h"

namespace {

// One settings-file text and the installation folder and retail flag that readLegacySettings must
// return for it.
struct Case {
  const char* content;
  const char* folder;
  bool retail;
};

class LegacySettingsTest : public ::testing::TestWithParam<Case> {};

// Writes the case's text to a file called "DunvexC" in a fresh folder and reads it through the
// overload that takes a path, so DUNVEXC_CONFIG_FILE plays no part.
TEST_P(LegacySettingsTest, ReadsFolderAndRetailModule) {
  fixture::TempFolder temp;
  fixture::writeFile(temp / "DunvexC", GetParam().content);
  const platform::LegacySettings settings = platform::readLegacySettings(temp / "DunvexC");
  EXPECT_EQ(settings.installationFolder, GetParam().folder);
  EXPECT_EQ(settings.retailSalesModule, GetParam().retail);
}

// The folder comes back exactly as written, with its trailing slash and accented characters. The
// retail key gives true for "S" and "1" and false for "N". A key under another section is ignored,
// and an empty file gives an empty folder and false.
INSTANTIATE_TEST_SUITE_P(
    Cases, LegacySettingsTest,
    ::testing::Values(Case{"[Installazione]\nCartella=/opt/Dunvex contabilità/\n", "/opt/Dunvex contabilità/", false},
                      Case{"[Installazione]\nCartella=/opt/dv\nVenditaAlDettaglio=S\n", "/opt/dv", true},
                      Case{"[Installazione]\nVenditaAlDettaglio=N\n", "", false},
                      Case{"[Installazione]\nVenditaAlDettaglio=1\n", "", true},
                      Case{"[Altro]\nCartella=/opt/dv\n", "", false},
                      Case{"", "", false}));

// A path that does not exist gives an empty folder instead of an error.
TEST(LegacySettings, MissingFileGivesEmptyFolder) {
  fixture::TempFolder temp;
  EXPECT_EQ(platform::readLegacySettings(temp / "none").installationFolder, "");
}

// EXPECT lets the test go on after a failure, so unsetenv still runs and later tests fall back to
// the default file.
TEST(LegacySettings, EnvironmentNamesTheFile) {
  fixture::TempFolder temp;
  fixture::writeFile(temp / "cfg", "[Installazione]\nCartella=/srv/dunvex/\n");
  setenv("DUNVEXC_CONFIG_FILE", (temp / "cfg").c_str(), 1);
  EXPECT_EQ(platform::legacySettingsFile(), temp / "cfg");
  EXPECT_EQ(platform::readLegacySettings().installationFolder, "/srv/dunvex/");
  unsetenv("DUNVEXC_CONFIG_FILE");
}

}  // namespace
