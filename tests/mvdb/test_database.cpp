#include "test_database.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "fbclient/database.h"

namespace mvdb_test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mvdb-test-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void CreateDatabaseFile(const std::string& path) {
  fbclient::Database db("", path, "MERVO", "", "", "", "");
  db.Create();
  db.Disconnect();
}

std::shared_ptr<MVDB::DatabaseBase> Connect(const std::string& path) {
  auto db = MVDB::CreateFirebirdDatabase("", path, "MERVO", "", "");
  db->Connect();
  return db;
}

void RunAll(MVDB::DatabaseBase& db, std::initializer_list<const char*> statements) {
  for (const char* sql : statements) db.Execute(sql);
}

}  // namespace mvdb_test
