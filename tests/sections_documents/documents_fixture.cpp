/*
 * Builds whole export files around given document bytes and runs the import over them, for the
 * document-section tests. exportFile and importDocuments use the same two lists of sections, taken
 * from the section catalogue. exportFile writes those sections empty. importDocuments registers,
 * for each of them, a reader that only checks it is empty, and the real importers for the document
 * sections and ProgrDocumenti. Keeping both on the same lists keeps the file written and the
 * sections read in the same order.
 */
#include "documents_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "legacy_archive/archive.h"
#include "extractor/core/export_context.h"
#include "extractor/core/section_writer_registry.h"
#include "exportfile/export_writer.h"
#include "exportfile/structure_error.h"
#include "mvdb/database_firebird.h"
#include "mvdb/recordset.h"
#include "platform/ui_port.h"
#include "importer/core/import_run.h"
#include "exportfile/section_catalogue.h"
#include "importer/core/section_registry.h"

namespace documents {

using test_support::environment;

namespace {
using exportfile::catalogue::RunGroup;

// An empty section is its name line followed by a count line of 0, e.g. "X" gives "X\r\n 0 \r\n".
std::string emptySection(const std::string& name) { return name + "\r\n 0 \r\n"; }

// The sections a run reads before the documents and between the documents and
// ProgrDocumenti.
std::vector<std::string> sectionsBeforeDocuments() {
  // Master data first, then warehouse, appended in that order because the run reads them in file
  // order.
  std::vector<std::string> names = exportfile::catalogue::sectionsOf(RunGroup::MasterData);
  for (const std::string& name : exportfile::catalogue::sectionsOf(RunGroup::Warehouse)) names.push_back(name);
  return names;
}

std::vector<std::string> journalSections() {
  std::vector<std::string> names;
  for (const std::string& name : exportfile::catalogue::sectionsOf(RunGroup::Accounting)) {
    // ProgrDocumenti and everything after it are left out, since the tests supply ProgrDocumenti
    // themselves as counterBytes.
    if (name == "ProgrDocumenti") break;
    names.push_back(name);
  }
  return names;
}

}  // namespace

const std::vector<std::string>& documentSections() { return exportfile::catalogue::sectionsOf(RunGroup::Documents); }

std::string testFile(const std::string& name) { return test_support::sectionSuiteFile("documents", name); }

std::string exportSections(const std::string& mdbPath, const std::vector<std::string>& sections) {
  return test_support::exportSections(mdbPath, sections, test_support::PaymentConditions::ExportedFirst);
}

std::string exportFile(const std::string& documentBytes, const std::string& counterBytes) {
  std::string bytes = " 0 \r\nF\r\n";
  for (const std::string& name : sectionsBeforeDocuments()) bytes += emptySection(name);
  bytes += documentBytes;
  for (const std::string& name : journalSections()) bytes += emptySection(name);
  // The file ends with counterBytes; nothing follows ProgrDocumenti, which is why importDocuments
  // registers DatiAzienda as a reader that does nothing.
  return bytes + counterBytes;
}

std::string emptyDocumentSections() {
  std::string bytes;
  for (const std::string& name : documentSections()) bytes += emptySection(name);
  return bytes;
}

importer::RunState importDocuments(const std::string& exportPath, const std::string& databaseFile) {
  importer::SectionRegistry registry;
  // The other sections are empty in these files; reading past them keeps these tests
  // about the documents alone.
  std::vector<std::string> others = sectionsBeforeDocuments();
  for (const std::string& name : journalSections()) others.push_back(name);
  for (const std::string& name : others)
    registry.add(name, [name](importer::SectionContext& context) {
      // beginSection yields the declared count; a non-zero count throws, so data placed in a
      // section these tests skip fails the run instead of being passed over.
      if (context.beginSection(name) != 0) throw std::logic_error("section " + name + " is not empty");
    });
  std::vector<std::string> real = documentSections();
  real.push_back("ProgrDocumenti");
  for (const std::string& name : real) {
    // The real importer comes from the global registry; a section without one throws before any
    // import starts.
    const importer::SectionImporter* importer = importer::SectionRegistry::all().find(name);
    if (importer == nullptr) throw std::runtime_error("no importer for " + name);
    registry.add(name, *importer);
  }
  // The files end after ProgrDocumenti: the last section is not read at all.
  registry.add("DatiAzienda", [](importer::SectionContext&) {});

  platform::SilentUiPort ui;
  importer::ImportRun run(ui, importer::ConnectionSettings{"", test_support::databaseUser(), test_support::databasePassword()}, registry);
  // On any exception the open transaction is rolled back before rethrowing, so the suite's shared
  // database is not left inside a transaction for the next test.
  try {
    run.importSingleCompany(exportPath, databaseFile);
  } catch (...) {
    run.rollbackOpenTransaction();
    throw;
  }
  return run.state();
}

std::vector<std::string> rows(const std::string& databaseFile, const std::string& table,
                              const std::vector<std::string>& columns, const std::string& orderBy) {
  // Trimmed asks for texts without trailing blanks, the form the rows() declaration promises.
  return test_support::rows(databaseFile, table, columns, orderBy, test_support::Texts::Trimmed);
}

}  // namespace documents
