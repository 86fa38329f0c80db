// A test that writes legacy archives: a private folder for them, and the path of the
// installation's archive in it. Header only: the suites that use it link GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "temp_folder.h"

namespace test_support {

class ArchiveTest : public ::testing::Test {
 protected:
  TempFolder folder{"archive-test"};
  std::string archive = folder / "Dunvex.mdb";
};

}  // namespace test_support
