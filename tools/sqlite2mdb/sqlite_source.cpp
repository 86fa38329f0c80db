/*
 * Lists the user tables of an SQLite file with their columns parsed as Access types, then streams
 * each table's rows as SourceValues. A local Statement wrapper prepares, steps and reads text, and
 * turns any SQLite error into a runtime_error. readRows first loads the optional stored-column
 * counts keyed by rowid, then selects the rowid ahead of every column so each row can be matched
 * to its count.
 */
#include "sqlite_source.h"

#include <sqlite3.h>

#include <map>
#include <stdexcept>

namespace sqlite2mdb {
namespace {

// Doubling every single quote makes a SQL string literal: it's becomes 'it''s'.
std::string literal(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// The same doubling for double quotes gives an identifier that may hold spaces or quotes.
std::string quoted(const std::string& identifier) {
  std::string out = "\"";
  for (char c : identifier) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

class Statement {
 public:
  Statement(const legacy_archive::SqliteConnection& db, const std::string& sql) {
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, stmt_.receive(), nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db.get()));
  }
  // True for a row and false once done; any other result code throws with the connection's
  // message.
  bool step() {
    const int rc = sqlite3_step(stmt_.get());
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(sqlite3_db_handle(stmt_.get())));
  }
  sqlite3_stmt* get() { return stmt_.get(); }
  // A NULL column gives the empty string rather than a null pointer.
  std::string text(int i) {
    const unsigned char* t = sqlite3_column_text(stmt_.get(), i);
    return t ? reinterpret_cast<const char*>(t) : "";
  }

 private:
  legacy_archive::SqliteStatement stmt_;
};

}  // namespace

SqliteSource::SqliteSource(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), db_.receive(), SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    throw std::runtime_error("cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_.get()) : "out of memory"));
}

std::vector<SourceTable> SqliteSource::tables() {
  std::vector<SourceTable> out;
  // ESCAPE makes the underscore literal, so only names starting with "sqlite_" are skipped, not
  // every "sqlite" followed by any one character; the control table is left out as well.
  Statement list(db_, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                      "AND name <> 'sqlite2mdb_stored_columns' ORDER BY rowid");
  while (list.step()) out.push_back(SourceTable{list.text(0), {}});
  for (SourceTable& t : out) {
    Statement info(db_, "PRAGMA table_info(" + quoted(t.name) + ")");
    while (info.step()) {
      jet4::ColumnSpec c;
      c.name = info.text(1);
      try {
        c.type = jet4::parseAccessType(info.text(2), &c.textLength);
      } catch (const std::runtime_error& e) {
        throw std::runtime_error("table " + t.name + ", column " + c.name + ": " + e.what());
      }
      // Column 5 of table_info is the column's position in the key and zero for other columns, so
      // any positive value marks a key column.
      c.primaryKey = sqlite3_column_int(info.get(), 5) > 0;
      t.columns.push_back(c);
    }
  }
  return out;
}

void SqliteSource::readRows(const SourceTable& table,
                            const std::function<void(const std::vector<jet4::SourceValue>&, std::size_t)>& onRow) {
  std::map<sqlite3_int64, std::size_t> storedColumns;
  Statement control(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'sqlite2mdb_stored_columns'");
  // Without the control table the map stays empty and every row keeps all its columns.
  if (control.step() && sqlite3_column_int(control.get(), 0) > 0) {
    Statement rows(db_, "SELECT row_id, columns FROM sqlite2mdb_stored_columns WHERE table_name = " + literal(table.name));
    while (rows.step())
      storedColumns[sqlite3_column_int64(rows.get(), 0)] = static_cast<std::size_t>(sqlite3_column_int64(rows.get(), 1));
  }
  std::string sql = "SELECT rowid, ";
  for (std::size_t i = 0; i < table.columns.size(); ++i) sql += (i ? ", " : "") + quoted(table.columns[i].name);
  sql += " FROM " + quoted(table.name);
  Statement rows(db_, sql);
  std::vector<jet4::SourceValue> values(table.columns.size());
  while (rows.step()) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      jet4::SourceValue& v = values[i];
      const int c = static_cast<int>(i) + 1;  // after the rowid
      switch (sqlite3_column_type(rows.get(), c)) {
        case SQLITE_INTEGER:
          v.kind = jet4::SourceValue::kInteger;
          v.integer = sqlite3_column_int64(rows.get(), c);
          break;
        case SQLITE_FLOAT:
          v.kind = jet4::SourceValue::kReal;
          v.real = sqlite3_column_double(rows.get(), c);
          break;
        case SQLITE_NULL:
          v.kind = jet4::SourceValue::kNull;
          break;
        // BLOB values also land here and are read as text.
        default:
          v.kind = jet4::SourceValue::kText;
          v.text = rows.text(c);
          break;
      }
    }
    // A rowid missing from the map stores all the table's columns.
    auto stored = storedColumns.find(sqlite3_column_int64(rows.get(), 0));
    onRow(values, stored == storedColumns.end() ? values.size() : stored->second);
  }
}

}  // namespace sqlite2mdb
