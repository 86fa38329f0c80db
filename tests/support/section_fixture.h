// What the four section suites (tests/sections_documents, _masterdata, _primanota and
// _warehouse) share around their tests. Each suite's <suite>_fixture.h takes these
// helpers into its own namespace (using namespace test_support::section_fixture) and
// adds only what is its own: its name (TempFolder, testFile), how its read-backs show
// texts (rows), its sections and how it runs their importers.
#pragma once

#include <string>

#include "section_export.h"
#include "sequence_value.h"
#include "test_support.h"

namespace test_support {

// The build folder (PROJECT_BINARY_DIR), where the programs are.
std::string binaryDir();

// A file of the suite's folder tests/sections_<suite>/ (fixture SQL, golden texts).
std::string sectionSuiteFile(const std::string& suite, const std::string& name);

namespace section_fixture {

using test_support::binaryDir;
using test_support::connect;
// The end-of-memo marker as it stands in the file (pound sign as the byte 0xA3).
using test_support::endOfMemoMarker;
using test_support::execute;
// Makes folder/Kaltro.fdb; returns its path.
using test_support::installKaltro;
// Lines joined with CR LF, each one ended.
using test_support::lines;
using test_support::readFile;
using test_support::sequenceValue;
// An Access archive at mdbPath: the legacy development schema, then extraSql.
using test_support::writeArchive;
using test_support::writeFile;

}  // namespace section_fixture
}  // namespace test_support
