// The importer's registered section importers run on export-file bytes, for the suites
// that import a few sections into a Kaltro database without a whole run.
#pragma once

#include <string>
#include <vector>

namespace test_support {

struct ImportSetup {
  // Header line 2 of the file: item locations hold the retail departments.
  bool departmentFromLocation = false;
  // As the run prepares the database: the work table made first, the target archive
  // version read from the database (otherwise it stays 0).
  bool preparedAsTheRun = false;
};

// Runs the importers of `sections`, in the order given, on the bytes (no header lines)
// inside one transaction, committed at the end. On an exception the transaction is
// rolled back and the exception passed on; a section without an importer throws.
void importSections(const std::string& databaseFile, const std::string& sectionBytes,
                    const std::vector<std::string>& sections, const ImportSetup& setup = {});

}  // namespace test_support
