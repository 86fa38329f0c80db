// The two ends of the prima nota, journal and company-data sections on real files: a
// legacy archive written by sqlite2mdb, the extractor's writers on it, a Kaltro database
// made by kaltro-dev-install, the section importers on it, and small read-backs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mvdb/database_base.h"
#include "section_fixture.h"

namespace primanota {

using namespace test_support::section_fixture;

// PrimanotaDocumenti .. GiornaleRighe, then DatiAzienda, in file order (ProgrDocumenti,
// which stands between them in the file, belongs to the document counters).
const std::vector<std::string>& accountingSections();

// A private folder (mkdtemp), removed with its content.
class TempFolder : public test_support::TempFolder {
 public:
  TempFolder() : test_support::TempFolder("primanota-test") {}
};

// A file of this test folder (fixture SQL, golden texts).
std::string testFile(const std::string& name);

// What the extractor's writers of `sections` put in the export file for that archive,
// byte for byte. CondPag is written first, into the void, so that idCondPag references
// are checked against the conditions the file delivers.
std::string exportSections(const std::string& mdbPath, const std::vector<std::string>& sections);

// Runs the importers of `sections` on the export bytes (no header lines) as the run
// does: the work table prepared first, then one transaction, committed at the end, with
// the target archive version read from the database. On an exception the transaction
// is rolled back and the exception passed on.
void importSections(const std::string& databaseFile, const std::string& sectionBytes,
                    const std::vector<std::string>& sections);

// A flag column (CHAR(1), which comes back blank-padded to its byte length) as the one
// character it holds, for rows(); other texts are compared with their blanks.
std::string flag(const std::string& column);
// A memo column as text, for rows().
std::string memoText(const std::string& column);

// The columns of every row of the table, each row as its values joined by "|": NULL is
// "<NULL>", numbers in their shortest form, timestamps as yyyy-mm-dd.
// A column may be "expression AS NAME".
std::vector<std::string> rows(const std::string& databaseFile, const std::string& table,
                              const std::vector<std::string>& columns, const std::string& orderBy = "");

}  // namespace primanota
