// The two ends of the master-data sections on real files: a legacy archive written by
// sqlite2mdb, the section writers of the extractor on it, a Kaltro database made by
// kaltro-dev-install, the import run over the sections, and small read-backs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mvdb/database_base.h"
#include "section_fixture.h"

namespace masterdata {

using namespace test_support::section_fixture;

// The sections of the first transaction of a run, TabellaAspettoBeni .. LinkAgentiCliFor.
const std::vector<std::string>& masterDataSections();

// A private folder (mkdtemp), removed with its content.
class TempFolder : public test_support::TempFolder {
 public:
  TempFolder() : test_support::TempFolder("masterdata-test") {}
};

// A file of this test folder (fixture SQL, golden texts).
std::string testFile(const std::string& name);

// What the extractor's writers of `sections` put in the export file for that archive,
// byte for byte (no header lines).
using test_support::exportSections;

// Header lines 1 and 2 followed by `sections`: a file the import run accepts.
std::string exportFile(const std::string& sectionBytes);

// Runs the import of exportPath into databaseFile with only the master-data importers,
// so that the run ends after LinkAgentiCliFor whatever other sections exist.
void importMasterData(const std::string& exportPath, const std::string& databaseFile);

// The columns of every row of the table, each row as its values joined by "|": NULL is
// "<NULL>", texts without trailing blanks (measure a length where blanks matter),
// numbers in their shortest form, timestamps as yyyy-mm-dd.
std::vector<std::string> rows(const std::string& databaseFile, const std::string& table,
                              const std::vector<std::string>& columns, const std::string& orderBy = "");

}  // namespace masterdata
