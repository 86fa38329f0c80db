/*
 * Helpers behind the scratch databases: each passes an empty server address to reach a file
 * through the embedded engine, to create it, connect to it, or run statements in turn.
 */
#include "test_database.h"

#include "fbclient/database.h"

namespace mvdb_test {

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
