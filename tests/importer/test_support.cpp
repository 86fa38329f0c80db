/*
 * Supplies the importer tests with copied development installations, database helpers that each
 * open and close their own connection, and a builder of export-file bytes. Each kind of
 * installation is made once by running the install script found under PROJECT_SOURCE_DIR, kept in
 * a temporary folder for the whole program, and copied into each test's folder. A global test
 * environment holds one connection to such a copy for the whole run. ExportFileBuilder appends
 * CRLF lines to a byte string and tracks the catalogue number of the next section, so its fill-in
 * methods can write the remaining sections empty in catalogue order.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <fstream>
#include <stdexcept>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>

#include "exportfile/export_format.h"
#include "exportfile/section_catalogue.h"
#include "mvdb/database_firebird.h"

namespace importer_test {

namespace {

// The embedded engine starts with the first attachment of a process and stops with the
// last; each start costs most of a second. One attachment held for the whole test
// program keeps it running while the tests open and close their own databases.
class EngineKeeper : public ::testing::Environment {
 public:
  // Installs a copy into a private folder and keeps a connection to its database, made through
  // LocalConnection like every other helper connection.
  void SetUp() override {
    folder_ = std::make_unique<TempDir>();
    KaltroDevInstall(folder_->path());
    keeper_ = Connect(folder_->path() + "Kaltro.fdb");
  }
  // The connection is closed and dropped before the folder that holds its database file is
  // removed.
  void TearDown() override {
    if (keeper_) keeper_->Disconnect();
    keeper_.reset();
    folder_.reset();
  }

 private:
  std::unique_ptr<TempDir> folder_;
  std::shared_ptr<MVDB::DatabaseBase> keeper_;
};

::testing::Environment* const engineKeeper = ::testing::AddGlobalTestEnvironment(new EngineKeeper);

}  // namespace

namespace {

// Quotes the script path and the target folder in single quotes, adds each flag only for a
// multi-company install or an archive version of zero or more, and discards standard output.
// Example: multiCompany true and archiveVersion 3 give '<source>/scripts/kaltro-dev-install'
// '<dir>' --multi-company --archive-version 3 >/dev/null. A nonzero exit status throws with the
// whole command.
void RunKaltroDevInstall(const std::string& dir, bool multiCompany, int archiveVersion) {
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  if (source == nullptr) throw std::runtime_error("PROJECT_SOURCE_DIR is not set");
  std::string command = std::string("'") + source + "/scripts/kaltro-dev-install' '" + dir + "'";
  if (multiCompany) command += " --multi-company";
  if (archiveVersion >= 0) command += " --archive-version " + std::to_string(archiveVersion);
  command += " >/dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("kaltro-dev-install failed: " + command);
}

}  // namespace

// Making a database from the schema takes seconds; each kind of installation is made
// once per test program and copied file by file for every test that asks for one.
void KaltroDevInstall(const std::string& dir, bool multiCompany, int archiveVersion) {
  // Keyed by (multiCompany, archiveVersion); operator[] inserts an empty pointer the first time a
  // kind is asked for, and the check below fills it by running the script once.
  static std::map<std::pair<bool, int>, std::unique_ptr<TempDir>> made;
  std::unique_ptr<TempDir>& original = made[{multiCompany, archiveVersion}];
  if (!original) {
    original = std::make_unique<TempDir>();
    RunKaltroDevInstall(original->path(), multiCompany, archiveVersion);
  }
  std::filesystem::create_directories(dir);
  // Only regular files at the top level are copied; subfolders are skipped. A file already present
  // in dir throws, so a second install into one folder fails instead of overwriting, and files
  // copied before the clash stay.
  for (const auto& entry : std::filesystem::directory_iterator(original->path())) {
    if (!entry.is_regular_file()) continue;
    const auto target = std::filesystem::path(dir) / entry.path().filename();
    if (std::filesystem::exists(target)) throw std::runtime_error("already installed: " + target.string());
    std::filesystem::copy_file(entry.path(), target);
  }
}

// An empty server name, with the user and password from the test login helpers.
importer::ConnectionSettings LocalConnection() {
  return importer::ConnectionSettings{"", test_support::databaseUser(), test_support::databasePassword()};
}

// The header is two lines: the total record count with a blank on each side, then T or F. Example:
// 120 records with departmentFromLocation true give ' 120 ' and 'T', each ending in CRLF.
ExportFileBuilder::ExportFileBuilder(long totalRecords, bool departmentFromLocation) {
  line(" " + std::to_string(totalRecords) + " ");
  line(departmentFromLocation ? "T" : "F");
}

ExportFileBuilder& ExportFileBuilder::line(const std::string& text) {
  bytes_ += text + "\r\n";
  return *this;
}

// Writes the name, the record count as ' n ', then every value of every record on a line of its
// own; how many values a record has is not written. A name found in the catalogue moves
// nextSection_ to the section after it, backward as well as forward; an unknown name leaves it
// unchanged.
ExportFileBuilder& ExportFileBuilder::section(const std::string& name,
                                              const std::vector<std::vector<std::string>>& records) {
  line(name);
  line(" " + std::to_string(records.size()) + " ");
  for (const auto& record : records)
    for (const auto& value : record) line(value);
  if (const auto* spec = exportfile::catalogue::findSection(name)) nextSection_ = spec->number + 1;
  return *this;
}

// Sections marked as editing a single row still get one record: an empty line per value line, plus
// an end-of-memo marker line after each Memo value. Example: a plain line and a Memo line give
// count 1 and the lines '', '', marker. Every other name gets a count of zero.
void ExportFileBuilder::emptySection(const std::string& name) {
  const auto* spec = exportfile::catalogue::findSection(name);
  if (spec != nullptr && spec->editsSingleRow) {
    std::vector<std::string> record;
    for (const auto& valueLine : spec->lines) {
      record.push_back("");
      if (valueLine.rule == exportfile::catalogue::ImportRule::Memo) record.push_back(endOfMemoMarker());
    }
    section(name, {record});
  } else {
    section(name, {});
  }
}

ExportFileBuilder& ExportFileBuilder::restOfFileEmpty() {
  const auto& all = exportfile::catalogue::sections();
  while (nextSection_ <= static_cast<int>(all.size())) emptySection(all[nextSection_ - 1].name);
  return *this;
}

ExportFileBuilder& ExportFileBuilder::emptySectionsUpTo(const std::string& name) {
  const auto& all = exportfile::catalogue::sections();
  // Stops on reaching the named section without writing it, or at the end of the catalogue when
  // the name is absent or already passed.
  while (nextSection_ <= static_cast<int>(all.size()) && all[nextSection_ - 1].name != name)
    emptySection(all[nextSection_ - 1].name);
  return *this;
}

// Binary mode writes the CRLF ends byte for byte; the stream is checked after the write, so
// failing to open and failing to write both throw.
void ExportFileBuilder::write(const std::string& path) const {
  std::ofstream out(path, std::ios::binary);
  out << bytes_;
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ExportFileBuilder::endOfMemoMarker() {
  std::string marker = exportfile::kEndOfMemoMarker;
  // In the file the pound sign is the one Windows-1252 byte.
  for (std::size_t at; (at = marker.find("\xC2\xA3")) != std::string::npos;) marker.replace(at, 2, "\xA3");
  return marker;
}

// Each call makes a new database object; it is returned already connected.
std::shared_ptr<MVDB::DatabaseBase> Connect(const std::string& databaseFile) {
  auto c = LocalConnection();
  auto db = MVDB::CreateFirebirdDatabase(c.server, databaseFile, c.user, c.password, "");
  db->Connect();
  return db;
}

// table is pasted after FROM, so a table name followed by a WHERE clause works too, as TableExists
// uses it.
std::int32_t Count(const std::string& databaseFile, const std::string& table) {
  auto db = Connect(databaseFile);
  const std::int32_t n = db->ExecuteScalar("SELECT COUNT(*) FROM " + table);
  db->Disconnect();
  return n;
}

// The query becomes a scalar subquery cast to VARCHAR(200) and selected from the one-row
// RDB$DATABASE, so a value of any type comes back as text and NULL as '<NULL>'; the query must
// yield at most one row of one column.
std::string Text(const std::string& databaseFile, const std::string& query) {
  auto db = Connect(databaseFile);
  const std::string s =
      db->ExecuteScalarString("SELECT COALESCE(CAST((" + query + ") AS VARCHAR(200)), '<NULL>') FROM RDB$DATABASE");
  db->Disconnect();
  return s;
}

void Execute(const std::string& databaseFile, const std::string& sql) {
  auto db = Connect(databaseFile);
  db->Execute(sql);
  db->Disconnect();
}

// The name is compared exactly with the stored relation name, so it must match its stored
// spelling.
bool TableExists(const std::string& databaseFile, const std::string& table) {
  return Count(databaseFile, "RDB$RELATIONS WHERE RDB$RELATION_NAME = '" + table + "'") == 1;
}

// True for any path stat can reach, folders included, not only regular files.
bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace importer_test
