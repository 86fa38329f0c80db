/*
 * Finds the build folder and a section suite's own files from the PROJECT_BINARY_DIR and
 * PROJECT_SOURCE_DIR environment variables.
 */
#include "section_fixture.h"

namespace test_support {

std::string binaryDir() { return environment("PROJECT_BINARY_DIR"); }

std::string sectionSuiteFile(const std::string& suite, const std::string& name) {
  return environment("PROJECT_SOURCE_DIR") + "/tests/sections_" + suite + "/" + name;
}

}  // namespace test_support
