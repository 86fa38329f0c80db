// The complete migration on real files: a legacy installation written by sqlite2mdb from
// the development schema and e2e_archive.sql, the extractor's "Procedi" on it, a Kaltro
// installation made by kaltro-dev-install, the importer's single-company run, and
// read-backs of the target database.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sequence_value.h"
#include "test_support.h"

namespace e2e {

// A private folder (mkdtemp), removed with its content.
class TempFolder : public test_support::TempFolder {
 public:
  TempFolder() : test_support::TempFolder("e2e-test") {}
};

using test_support::readFile;
using test_support::writeFile;
// A file of this test folder (fixture SQL, golden texts).
std::string testFile(const std::string& name);

// Writes folder/Dunvex.mdb: the legacy development schema, then e2e_archive.sql.
void writeLegacyInstallation(const std::string& folder);

// The extractor's "Procedi" on folder, as "migra_dunvex export" runs it (single company,
// no department question). Throws when the export does not end with a complete file.
void exportArchive(const std::string& folder, const std::string& exportPath);

// Makes folder/Kaltro.fdb at the newest archive version; returns its path.
using test_support::installKaltro;

// The importer's single-company run, as "migra_dunvex import" runs it. A structure error
// is rolled back as the front ends do, then rethrown.
void importExport(const std::string& exportPath, const std::string& databaseFile);

// The rows that match where, in the order of the first column, each as "row n" followed
// by "COLUMN = value" lines in the table's column order: texts in
// single quotes with control characters escaped, numbers in their shortest form,
// timestamps in full, NULL as NULL. Memos are read as texts.
std::vector<std::string> rowsWhere(const std::string& databaseFile, const std::string& table,
                                    const std::string& where);
std::int64_t rowCount(const std::string& databaseFile, const std::string& table);
using test_support::sequenceValue;

}  // namespace e2e
