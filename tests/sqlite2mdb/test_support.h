// Helpers shared by the sqlite2mdb tests: private temporary folders, running the
// tool and other programs, building SQLite fixtures, and reading .mdb files with libmdb.
#pragma once

#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

#include "shell.h"
#include "temp_folder.h"

namespace sqlite2mdb_test {

// A folder of its own under the system temporary folder, removed with its content.
class TempDir : public test_support::TempFolder {
 public:
  TempDir() : TempFolder("sqlite2mdb-test") {}
  std::string file(const std::string& name) const { return *this / name; }
};

std::string sourceDir();  // the checkout (PROJECT_SOURCE_DIR)

// Runs a shell command line; returns its exit status and puts its standard output in *out.
inline int run(const std::string& command, std::string* out = nullptr) { return test_support::runCommand(command, out); }
using test_support::shellQuoted;

// Runs sqlite2mdb IN OUT; returns its exit status.
int sqlite2mdb(const std::string& in, const std::string& out, std::string* messages = nullptr);

// A writable SQLite database for building fixtures.
class Sqlite {
 public:
  explicit Sqlite(const std::string& path);
  ~Sqlite();
  void exec(const std::string& sql);
  sqlite3* get() { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// A CSV parser for mdb-export's output (quotes doubled, line breaks inside quotes).
// Quoted and unquoted fields are told apart: quoted ones come back with a leading '"'.
std::vector<std::vector<std::string>> parseCsv(const std::string& text);

// One table as libmdb sees it: column names and type codes, rows as texts
// (Null as std::nullopt is kept simple: a missing value is "\N").
struct MdbTable {
  std::vector<std::string> columns;
  std::vector<int> types;
  std::vector<std::vector<std::string>> rows;
};
std::vector<std::string> mdbTableNames(const std::string& file);
MdbTable mdbReadTable(const std::string& file, const std::string& table);

}  // namespace sqlite2mdb_test
