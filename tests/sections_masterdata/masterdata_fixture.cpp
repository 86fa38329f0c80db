/*
 * Helpers for the master-data tests: the fixed list of master-data sections, test-file paths, a
 * minimal export file around given section bytes, an import run restricted to those sections, and
 * trimmed row read-backs. The import helper registers one importer for each listed section, gives
 * every other catalogued section a handler that does nothing, and rolls back on failure.
 */
#include "masterdata_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "legacy_archive/archive.h"
#include "extractor/core/export_context.h"
#include "extractor/core/section_writer_registry.h"
#include "exportfile/export_format.h"
#include "exportfile/export_writer.h"
#include "exportfile/section_catalogue.h"
#include "mvdb/database_firebird.h"
#include "mvdb/recordset.h"
#include "platform/ui_port.h"
#include "importer/core/import_run.h"
#include "importer/core/section_registry.h"

namespace masterdata {

using test_support::databasePassword;
using test_support::databaseUser;
using test_support::environment;

const std::vector<std::string>& masterDataSections() {
  // Built once, on the first call, and then shared by reference by every caller.
  static const std::vector<std::string> names = {
      "TabellaAspettoBeni", "BancheAppoggio", "TabellaCausaliTrasporto", "CondPag", "TabellaIVA",
      "TabellaProduttori", "TabellaVettori", "TabellaCDC", "EserciziContabili", "EserciziIva",
      "PianoConti", "ModelliTestata", "ModelliRighe", "UtilizziIVA", "CliFor", "Agenti", "LinkAgentiCliFor"};
  return names;
}

std::string testFile(const std::string& name) { return test_support::sectionSuiteFile("masterdata", name); }

// Prepends the two CRLF-ended header lines. For example, "X\r\n" becomes " 0 \r\nF\r\nX\r\n".
std::string exportFile(const std::string& sectionBytes) { return " 0 \r\nF\r\n" + sectionBytes; }

void importMasterData(const std::string& exportPath, const std::string& databaseFile) {
  importer::SectionRegistry registry;
  for (const std::string& section : masterDataSections()) {
    const importer::SectionImporter* importer = importer::SectionRegistry::all().find(section);
    // A listed section with no global importer throws before any run starts.
    if (importer == nullptr) throw std::runtime_error("no importer for " + section);
    registry.add(section, *importer);
  }
  // The files hold the master data alone: the later sections are not read at all.
  for (const auto& spec : exportfile::catalogue::sections()) {
    // The find guard keeps the real master-data importers from being replaced by the empty
    // handler.
    if (registry.find(spec.name) == nullptr) registry.add(spec.name, [](importer::SectionContext&) {});
  }
  platform::SilentUiPort ui;
  importer::ImportRun run(ui, importer::ConnectionSettings{"", databaseUser(), databasePassword()}, registry);
  try {
    run.importSingleCompany(exportPath, databaseFile);
  } catch (...) {
    // Rolls back first, so the database keeps no partial transaction, then rethrows the original
    // exception to the test.
    run.rollbackOpenTransaction();
    throw;
  }
}

std::vector<std::string> rows(const std::string& databaseFile, const std::string& table,
                              const std::vector<std::string>& columns, const std::string& orderBy) {
  // Trimmed texts give the "no trailing blanks" form that the header promises.
  return test_support::rows(databaseFile, table, columns, orderBy, test_support::Texts::Trimmed);
}

}  // namespace masterdata
