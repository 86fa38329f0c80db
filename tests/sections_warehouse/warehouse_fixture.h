// The two ends of the warehouse and print-layout sections on real files: a legacy
// archive written by sqlite2mdb, the extractor's writers on it, a Kaltro database made
// by kaltro-dev-install, the section importers on it, and small read-backs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mvdb/database_base.h"
#include "section_fixture.h"

namespace warehouse {

using namespace test_support::section_fixture;

// Magazzino .. StampaPersonalizzata2, in file order.
const std::vector<std::string>& warehouseSections();

// A private folder (mkdtemp), removed with its content.
class TempFolder : public test_support::TempFolder {
 public:
  TempFolder() : test_support::TempFolder("warehouse-test") {}
};

// A file of this test folder (fixture SQL, golden texts).
std::string testFile(const std::string& name);

// What the extractor's writers of `sections` put in the export file for that archive,
// byte for byte.
using test_support::exportSections;

// Runs the importers of `sections` on the export bytes (no header lines) inside one
// transaction, committed at the end; the department flag as header line 2 would give it.
// On an exception the transaction is rolled back and the exception passed on.
void importSections(const std::string& databaseFile, const std::string& sectionBytes,
                    const std::vector<std::string>& sections, bool departmentFromLocation = false);

// The columns of every row of the table, each row as its values joined by "|": NULL is
// "<NULL>", numbers in their shortest form, timestamps as yyyy-mm-dd.
// A column may be "expression AS NAME".
std::vector<std::string> rows(const std::string& databaseFile, const std::string& table,
                              const std::vector<std::string>& columns, const std::string& orderBy = "");

}  // namespace warehouse
