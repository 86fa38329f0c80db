/*
 * Builds the fixtures for file-based suites and reads results back. writeArchive turns schema SQL
 * into an Access file through SQLite and sqlite2mdb. installKaltro runs the install script.
 * connect, rows and execute then work on that Firebird file, each opening and closing its own
 * connection. Both helper programs are found through the ctest environment variables, so these
 * calls throw when they run outside ctest.
 */
#include "test_support.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "exportfile/export_format.h"
#include "mvdb/database_firebird.h"
#include "mvdb/recordset.h"

namespace test_support {

namespace fs = std::filesystem;

namespace {

// Turns one field value into the text rows() joins, so tests can compare whole rows as plain
// strings.
std::string display(const MVDB::Variant& v, Texts texts) {
  char buffer[64];
  switch (v.GetType()) {
    case MVDB::vtNull: return "<NULL>";
    case MVDB::vtString: {
      std::string text = v.AsString();
      // Only trailing blanks go; leading blanks and inner blanks stay in both modes.
      if (texts == Texts::Trimmed)
        while (!text.empty() && text.back() == ' ') text.pop_back();
      return text;
    }
    case MVDB::vtFloat:
    // %.15g drops trailing zeros, so 2.50 shows as 2.5 and 3.0 as 3.
    case MVDB::vtDouble: std::snprintf(buffer, sizeof buffer, "%.15g", v.AsDouble()); return buffer;
    case MVDB::vtSmallInt:
    case MVDB::vtInteger:
    // All integer widths are widened to 64 bits, so a SMALLINT 7 and a BIGINT 7 both show as 7.
    case MVDB::vtLargeInt: return std::to_string(v.AsLargeInt());
    case MVDB::vtTimestamp: {
      const MVDB::Timestamp t = v.AsTimestamp();
      // Only the date part is shown; the time of day is dropped.
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", t.Year(), t.Month(), t.Day());
      return buffer;
    }
    default: return "<binary>";
  }
}

// "expression AS NAME" is read back by NAME.
std::string fieldName(const std::string& column) {
  // The last " AS " is taken, so "CAST(A AS INTEGER) AS N" reads field N.
  const std::size_t as = column.rfind(" AS ");
  return as == std::string::npos ? column : column.substr(as + 4);
}

}  // namespace

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  // Failing loudly here names the real cause instead of a missing file with an odd path.
  if (value == nullptr) throw std::runtime_error(std::string(name) + " is not set (run the tests through ctest)");
  return value;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // The stream is checked after the write, so a failure to open and a failed write both throw.
  if (!out) throw std::runtime_error("cannot write " + path);
}

void writeArchive(const std::string& mdbPath, const std::string& extraSql) {
  const std::string sqlitePath = mdbPath + ".sqlite";
  // A throw-away file: no journal, no waiting for the disk.
  const std::string script = "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;\n" +
                             readFile(environment("PROJECT_SOURCE_DIR") + "/schema/dunvex.sql") + "\n" + extraSql;
  sqlite3* db = nullptr;
  if (sqlite3_open(sqlitePath.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot create " + sqlitePath);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error);
  // The message is copied before sqlite3_free releases it.
  const std::string message = error ? error : "";
  sqlite3_free(error);
  // The handle is closed before any throw, so a failing script leaves no open file.
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("fixture SQL failed: " + message);

  // Both paths go in single quotes for the shell; sqlite2mdb's error output is dropped.
  const std::string command = "'" + environment("PROJECT_BINARY_DIR") + "/bin/sqlite2mdb' '" + sqlitePath + "' '" +
                              mdbPath + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("sqlite2mdb failed for " + mdbPath);
  // The SQLite file is removed only on success; after a failure it stays for inspection.
  fs::remove(sqlitePath);
}

std::string installKaltro(const std::string& folder, int archiveVersion) {
  std::string command = "'" + environment("PROJECT_SOURCE_DIR") + "/scripts/kaltro-dev-install' '" + folder + "'";
  // 0 or less passes no option, so the script uses its own default.
  if (archiveVersion > 0) command += " --archive-version " + std::to_string(archiveVersion);
  command += " >/dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("kaltro-dev-install failed");
  return folder + "/Kaltro.fdb";
}

std::shared_ptr<MVDB::DatabaseBase> connect(const std::string& databaseFile) {
  // The empty host and the last empty argument go straight to CreateFirebirdDatabase; the login
  // comes from database_login.h.
  auto db = MVDB::CreateFirebirdDatabase("", databaseFile, databaseUser(), databasePassword(), "");
  db->Connect();
  return db;
}

std::vector<std::string> rows(const std::string& databaseFile, const std::string& table,
                              const std::vector<std::string>& columns, const std::string& orderBy, Texts texts) {
  std::string select;
  // Builds the select list: {"A", "B AS N"} gives "A, B AS N".
  for (const std::string& column : columns) select += (select.empty() ? "" : ", ") + column;
  auto db = connect(databaseFile);
  db->BeginTransaction();
  std::vector<std::string> result;
  {
    auto rs = db->CreateRecordset(MVDB::FO_RO);
    rs->Open("SELECT " + select + " FROM " + table + (orderBy.empty() ? "" : " ORDER BY " + orderBy), "", "");
    for (; !rs->IsEOF(); rs->MoveNext()) {
      std::string row;
      for (std::size_t i = 0; i < columns.size(); ++i)
        row += (i ? "|" : "") + display(rs->Field(fieldName(columns[i])), texts);
      result.push_back(row);
    }
    rs->Close();
  }
  db->Commit();
  db->Disconnect();
  return result;
}

void execute(const std::string& databaseFile, const std::string& sql) {
  auto db = connect(databaseFile);
  db->BeginTransaction();
  db->Execute(sql);
  db->Commit();
  db->Disconnect();
}

std::string endOfMemoMarker() {
  std::string marker = exportfile::kEndOfMemoMarker;
  // The export constant holds the two-byte sequence, and the file holds the single byte; every
  // pair is replaced until none is left.
  for (std::size_t at; (at = marker.find("\xC2\xA3")) != std::string::npos;) marker.replace(at, 2, "\xA3");
  return marker;
}

}  // namespace test_support
