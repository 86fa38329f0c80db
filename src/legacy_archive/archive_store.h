// The state behind an open archive: the locked file, the libmdb handle, and the SQLite
// database into which tables are loaded when first named. Shared by the archive and its
// recordsets, so a recordset never reads freed data.
// Internal to src/legacy_archive.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exportfile/legacy_value.h"
#include "legacy_archive/sqlite_handles.h"

namespace legacy_archive {

class ArchiveFile;
class MdbSource;

struct LoadedColumn {
  std::string name;
  exportfile::LegacyType type;
  std::string unreadable;  // why its values cannot be read (held as Null); "" when they can
};

struct LoadedTable {
  std::string name;                    // as the catalogue spells it
  std::vector<LoadedColumn> columns;
  std::vector<std::string> primaryKey;  // columns of the index "PrimaryKey", in key order
  long rowCount = 0;
};

class ArchiveStore {
 public:
  explicit ArchiveStore(const std::string& path);
  ~ArchiveStore();

  sqlite3* db() const { return db_.get(); }
  bool isJet4() const;
  std::vector<std::string> tableNames() const;

  // Loads every catalogue table among the names (case-insensitive); others are ignored.
  void loadTablesNamed(const std::vector<std::string>& names);
  // Loads one table; throws QueryRefused when the archive has no such table.
  const LoadedTable& table(const std::string& name);

  // The Access type of a loaded table's column, as SQLite reports the result's origin.
  std::optional<exportfile::LegacyType> columnType(const std::string& table, const std::string& column) const;

  // After a statement failed to prepare: the error for the unreadable column it named,
  // if that was the cause (then cleared); nullopt otherwise.
  std::optional<std::string> takeUnreadableRead();

  // Releases libmdb and the lock; loaded tables stay readable.
  void closeFile();

 private:
  const LoadedTable& load(const std::string& catalogName);
  // SQLite's authorizer: denies every statement that reads an unreadable column.
  static int authorize(void* self, int action, const char* table, const char* column, const char*, const char*);

  std::unique_ptr<ArchiveFile> file_;
  std::unique_ptr<MdbSource> source_;
  SqliteConnection db_;  // closed after the file and libmdb are released
  std::map<std::string, std::string> catalog_;  // folded name -> catalogue spelling
  std::vector<std::string> catalogOrder_;
  std::map<std::string, LoadedTable> loaded_;   // folded name -> table
  bool jet4_ = false;
  std::optional<std::string> unreadableRead_;
};

// Lower case of ASCII letters, for name lookups (Access names are case-insensitive).
std::string foldName(const std::string& name);

// A name quoted for SQLite.
std::string quoteName(const std::string& name);

}  // namespace legacy_archive
