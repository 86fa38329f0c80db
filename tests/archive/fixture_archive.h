// Builds the small legacy archive of dunvex_fixture.sql as a Jet 4 file: the development
// schema and the fixture rows go into SQLite, sqlite2mdb writes the .mdb.
#pragma once

#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "archive_test_support.h"

namespace archive_test {

inline void runSqlFile(sqlite3* db, const std::string& path) {
  std::string sql = readFile(path);
  if (sql.empty()) throw std::runtime_error("missing " + path);
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error(path + ": " + message);
  }
}

// Writes folder/Dunvex.mdb and returns its path.
inline std::string buildFixtureArchive(const TempFolder& folder) {
  const std::string source = std::getenv("PROJECT_SOURCE_DIR");
  const std::string binary = std::getenv("PROJECT_BINARY_DIR");
  const std::string sqlitePath = folder.file("fixture.sqlite");
  sqlite3* db = nullptr;
  if (sqlite3_open(sqlitePath.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot create " + sqlitePath);
  try {
    runSqlFile(db, source + "/schema/dunvex.sql");
    runSqlFile(db, source + "/tests/archive/dunvex_fixture.sql");
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  sqlite3_close(db);
  const std::string mdbPath = folder.file("Dunvex.mdb");
  std::string command = "'" + binary + "/bin/sqlite2mdb' '" + sqlitePath + "' '" + mdbPath + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("sqlite2mdb failed: " + command);
  return mdbPath;
}

}  // namespace archive_test
