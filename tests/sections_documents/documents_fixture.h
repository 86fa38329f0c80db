// The two ends of the document sections on real files: a legacy archive written by
// sqlite2mdb, the section writers of the extractor on it, a Kaltro database made by
// kaltro-dev-install, the import run over a file that holds only document sections
// (every other section empty), and small read-backs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mvdb/database_base.h"
#include "section_fixture.h"
#include "importer/core/run_state.h"

namespace documents {

using namespace test_support::section_fixture;

// The fourteen document sections in file order, TestataFattAcc .. RigheOrdForn.
const std::vector<std::string>& documentSections();

// A private folder (mkdtemp), removed with its content.
class TempFolder : public test_support::TempFolder {
 public:
  TempFolder() : test_support::TempFolder("documents-test") {}
};

// A file of this test folder (fixture SQL, golden text).
std::string testFile(const std::string& name);

// What the extractor's writers of `sections` put in the export file for that archive,
// byte for byte. The CondPag writer runs first, as in a real export, so that the
// payment-condition references are checked against the archive's conditions; its own
// lines are not part of the result.
std::string exportSections(const std::string& mdbPath, const std::vector<std::string>& sections);

// A whole export file around the given bytes: header lines 1 and 2, every section
// before TestataFattAcc empty, then `documentBytes` (the fourteen document sections),
// the five prima nota and journal sections empty, then `counterBytes` (ProgrDocumenti).
std::string exportFile(const std::string& documentBytes, const std::string& counterBytes);

// The document sections, each with count 0.
std::string emptyDocumentSections();

// Runs the import of exportPath into databaseFile with the real importers of the
// document sections and of ProgrDocumenti; every other section of the file must be
// empty and is only read past. The run ends before DatiAzienda. Returns the run state
// (document and row counters). A structure error rolls the open transaction back and
// is thrown again.
importer::RunState importDocuments(const std::string& exportPath, const std::string& databaseFile);

// The columns of every row of the table, each row as its values joined by "|": NULL is
// "<NULL>", texts without trailing blanks, numbers in their shortest form, timestamps
// as yyyy-mm-dd.
std::vector<std::string> rows(const std::string& databaseFile, const std::string& table,
                              const std::vector<std::string>& columns, const std::string& orderBy = "");

}  // namespace documents
