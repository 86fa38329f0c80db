/*
 * Binds the shared section-fixture helpers to the prima nota suite: its own test folder, exports
 * with payment conditions written first, imports with the run's preparation switched on, and
 * read-backs with texts as stored.
 */
#include "primanota_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "section_import.h"

#include "legacy_archive/archive.h"
#include "extractor/core/export_context.h"
#include "extractor/core/section_writer_registry.h"
#include "exportfile/export_format.h"
#include "exportfile/export_writer.h"
#include "mvdb/database_firebird.h"
#include "mvdb/recordset.h"
#include "platform/ui_port.h"
#include "importer/core/section_registry.h"

namespace primanota {

using test_support::environment;

// A function-local static is built once, on the first call, so every caller shares the same
// vector.
const std::vector<std::string>& accountingSections() {
  static const std::vector<std::string> names = {"PrimanotaDocumenti", "PrimanotaMovimenti", "PrimanotaIva",
                                                 "GiornaleTestata",    "GiornaleRighe",      "DatiAzienda"};
  return names;
}

std::string testFile(const std::string& name) { return test_support::sectionSuiteFile("primanota", name); }

std::string exportSections(const std::string& mdbPath, const std::vector<std::string>& sections) {
  return test_support::exportSections(mdbPath, sections, test_support::PaymentConditions::ExportedFirst);
}

void importSections(const std::string& databaseFile, const std::string& sectionBytes,
                    const std::vector<std::string>& sections) {
  test_support::ImportSetup setup;
  // Without this flag, the shared import would skip the run's own preparation step.
  setup.preparedAsTheRun = true;
  test_support::importSections(databaseFile, sectionBytes, sections, setup);
}

// For example, flag("X") gives "CAST(X AS VARCHAR(1)) AS X", so the result keeps the column's own
// name.
std::string flag(const std::string& column) { return "CAST(" + column + " AS VARCHAR(1)) AS " + column; }
std::string memoText(const std::string& column) { return "CAST(" + column + " AS VARCHAR(2000)) AS " + column; }

std::vector<std::string> rows(const std::string& databaseFile, const std::string& table,
                              const std::vector<std::string>& columns, const std::string& orderBy) {
  // Texts::AsStored keeps the blanks of text columns, which is why flag columns need flag().
  return test_support::rows(databaseFile, table, columns, orderBy, test_support::Texts::AsStored);
}

}  // namespace primanota
