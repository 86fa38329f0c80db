// Scratch databases for the layer's tests: a private folder per test and an empty Firebird
// database in it, reached through the embedded engine.
#ifndef TESTS_MVDB_TEST_DATABASE_H_
#define TESTS_MVDB_TEST_DATABASE_H_

#include <memory>
#include <string>

#include "mvdb/mvdb.h"
#include "temp_folder.h"

namespace mvdb_test {

// A private folder per test, removed with its content.
class TempDir : public test_support::TempFolder {
 public:
  TempDir() : TempFolder("mvdb-test") {}
  const std::string& Path() const { return path(); }
  std::string File(const std::string& name) const { return *this / name; }
};

// Creates an empty dialect-3 database file.
void CreateDatabaseFile(const std::string& path);

// A connected database object on path, as the importer makes it.
std::shared_ptr<MVDB::DatabaseBase> Connect(const std::string& path);

// Runs each statement of the list in its own transaction.
void RunAll(MVDB::DatabaseBase& db, std::initializer_list<const char*> statements);

// Expects work to throw E whose what() is exactly text.
template <class E, class Work>
std::string ThrownText(Work&& work) {
  try {
    work();
  } catch (const E& e) {
    return e.what();
  }
  return "<nothing thrown>";
}

}  // namespace mvdb_test

#endif  // TESTS_MVDB_TEST_DATABASE_H_
