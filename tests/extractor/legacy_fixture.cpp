/*
 * Builds legacy Access archives for the tests and offers small file and folder helpers.
 * writeArchive runs the development schema plus any extra SQL into a temporary SQLite file, then
 * converts that file with this build's sqlite2mdb program. The schema and program paths come from
 * the PROJECT_SOURCE_DIR and PROJECT_BINARY_DIR environment variables. Every failure in
 * writeArchive throws std::runtime_error.
 */
#include "legacy_fixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fixture {

using test_support::environment;

namespace fs = std::filesystem;

const char kCompanyRow[] = "INSERT INTO DatiAzienda (RagioneSociale1, ECF_Fax) VALUES ('Ditta di prova', '');\n";

std::string program(const std::string& name) { return environment("PROJECT_BINARY_DIR") + "/bin/" + name; }

void writeArchive(const std::string& mdbPath, const std::string& extraSql) {
  // The SQLite file sits next to the target. It is removed only after a successful conversion, so
  // any throw above leaves it behind.
  const std::string sqlitePath = mdbPath + ".sqlite";
  const std::string schema = readFile(environment("PROJECT_SOURCE_DIR") + "/schema/dunvex.sql");
  sqlite3* db = nullptr;
  if (sqlite3_open(sqlitePath.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot create " + sqlitePath);
  char* error = nullptr;
  const std::string script = schema + "\n" + extraSql;
  // The whole script runs as one sequence of statements and stops at the first failing one. The
  // SQLite-allocated message is copied before sqlite3_free releases it.
  const int rc = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("fixture SQL failed: " + message);

  // Its notes (keys left without an index) are noise here; its errors are not.
  const std::string errors = mdbPath + ".errors";
  // Each path is single-quoted so that paths with spaces reach the tool as single arguments. The
  // tool's stderr goes to a file so its errors can be put into the exception.
  const std::string command =
      "'" + program("sqlite2mdb") + "' '" + sqlitePath + "' '" + mdbPath + "' 2>'" + errors + "'";
  if (std::system(command.c_str()) != 0) {
    throw std::runtime_error("sqlite2mdb failed for " + mdbPath + ": " + readFile(errors));
  }
  fs::remove(sqlitePath);
  fs::remove(errors);
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool exists(const std::string& path) { return fs::exists(path); }

void makeFolder(const std::string& path) { fs::create_directories(path); }

std::vector<std::string> listFolder(const std::string& path) {
  std::vector<std::string> names;
  // directory_iterator never yields "." or "..". Sorting makes the result comparable with a fixed
  // vector.
  for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace fixture
