// Reads the tables of an SQLite database whose column declarations name Access
// types, in the order they were created, and streams their rows.
//
// An optional table "sqlite2mdb_stored_columns" (table_name TEXT, row_id INTEGER,
// columns INTEGER) is no table of the archive: each of its rows says that the row of
// table_name with that rowid is to be stored with only its first `columns` columns, as
// Access keeps a row stored before the table's later columns were added.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "access_type.h"
#include "legacy_archive/sqlite_handles.h"
#include "value_encoding.h"

namespace sqlite2mdb {

struct SourceTable {
  std::string name;
  std::vector<jet4::ColumnSpec> columns;
};

class SqliteSource {
 public:
  explicit SqliteSource(const std::string& path);  // read-only; throws when it cannot open

  std::vector<SourceTable> tables();
  // Calls onRow for every row of the table, in rowid order, with the number of its
  // columns to store (all of them unless sqlite2mdb_stored_columns says otherwise).
  void readRows(const SourceTable& table,
                const std::function<void(const std::vector<jet4::SourceValue>&, std::size_t storedColumns)>& onRow);

 private:
  legacy_archive::SqliteConnection db_;
};

}  // namespace sqlite2mdb
