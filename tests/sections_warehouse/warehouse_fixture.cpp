/*
 * Gives the warehouse suite its fixed list of section names, the path of a file in its test
 * folder, and thin entry points into the shared test_support helpers. importSections sets the
 * department flag on an otherwise default ImportSetup. rows reads a table back with its texts as
 * stored.
 */
#include "warehouse_fixture.h"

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

namespace warehouse {

using test_support::environment;

const std::vector<std::string>& warehouseSections() {
  // Static local, built on first call. The reference it returns stays valid for the whole run.
  static const std::vector<std::string> names = {"Magazzino",         "BarcodeMagazzino",      "GiornaleMagazzino",
                                                 "LinkMagazzinoFornitori", "DistinteMagazzino", "StampaPersonalizzata",
                                                 "StampaPersonalizzata2"};
  return names;
}

// The path is resolved under the "warehouse" suite of the shared section-suite files.
std::string testFile(const std::string& name) { return test_support::sectionSuiteFile("warehouse", name); }

void importSections(const std::string& databaseFile, const std::string& sectionBytes,
                    const std::vector<std::string>& sections, bool departmentFromLocation) {
  // Every other field of the import setup keeps its default. Only the department flag follows the
  // caller.
  test_support::ImportSetup setup;
  setup.departmentFromLocation = departmentFromLocation;
  test_support::importSections(databaseFile, sectionBytes, sections, setup);
}

std::vector<std::string> rows(const std::string& databaseFile, const std::string& table,
                              const std::vector<std::string>& columns, const std::string& orderBy) {
  // Texts::AsStored is the only choice this suite makes. Table, columns and order pass through
  // unchanged.
  return test_support::rows(databaseFile, table, columns, orderBy, test_support::Texts::AsStored);
}

}  // namespace warehouse
