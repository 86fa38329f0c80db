/*
 * Implements the sqlite2mdb test helpers: finding the source tree, running the converter through
 * the shell with standard error merged in, a SQLite handle that throws on failure, a CSV parser
 * that marks quoted fields, and two libmdb readers. Both readers use the anonymous MdbFile
 * wrapper, which opens a file, reads its table catalog and closes it at scope exit, so each call
 * opens the file afresh. mdbReadTable binds one 200000-byte buffer per column, fetches every row
 * and turns empty non-boolean values into "\N".
 */
#include "test_support.h"

#include <mdbtools.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace sqlite2mdb_test {

std::string sourceDir() {
  const char* dir = std::getenv("PROJECT_SOURCE_DIR");
  // Falls back to the working directory only when the variable is unset.
  return dir ? dir : ".";
}

int sqlite2mdb(const std::string& in, const std::string& out, std::string* messages) {
  // 2>&1 sends standard error into the captured text, so messages also gets the tool's
  // diagnostics; both paths are quoted so spaces and shell characters reach the tool unchanged.
  return run(std::string(SQLITE2MDB_BIN) + " " + shellQuoted(in) + " " + shellQuoted(out) + " 2>&1", messages);
}

Sqlite::Sqlite(const std::string& path) {
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("cannot open " + path);
}

Sqlite::~Sqlite() { sqlite3_close(db_); }

void Sqlite::exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    // sqlite3_exec may leave error null, hence "?"; the text is copied before sqlite3_free
    // releases it, and the SQL is cut to 200 characters to keep the exception short.
    const std::string why = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error("SQLite: " + why + " in " + sql.substr(0, 200));
  }
}

std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  // quoted records that the current field opened with a quote (so it gets the leading '"' marker),
  // inQuotes that the scanner is inside quotes, and fieldStarted stops a '"' in mid-field from
  // opening a quote.
  bool quoted = false, inQuotes = false, fieldStarted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inQuotes) {
      if (c == '"') {
        // A doubled quote inside quotes is one literal quote: "a""b" yields the field a"b,
        // returned as "a"b with the marker.
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          inQuotes = false;
        }
      } else {
        field += c;
      }
      continue;
    }
    // A quote after other characters of the field goes to the last branch and is kept as an
    // ordinary character.
    if (c == '"' && !fieldStarted) {
      inQuotes = quoted = fieldStarted = true;
    } else if (c == ',') {
      row.push_back(quoted ? "\"" + field : field);
      field.clear();
      quoted = fieldStarted = false;
    } else if (c == '\n') {
      row.push_back(quoted ? "\"" + field : field);
      rows.push_back(row);
      row.clear();
      field.clear();
      quoted = fieldStarted = false;
    } else {
      field += c;
      fieldStarted = true;
    }
  }
  // Closes a last row that has no final newline: "a,b" and "a,b\n" both give one row {a, b}, and
  // text that ends in '\n' adds nothing more.
  if (fieldStarted || !row.empty()) {
    row.push_back(quoted ? "\"" + field : field);
    rows.push_back(row);
  }
  return rows;
}

namespace {

struct MdbFile {
  explicit MdbFile(const std::string& path) : mdb(mdb_open(path.c_str(), MDB_NOFLAGS)) {
    if (!mdb) throw std::runtime_error("libmdb cannot open " + path);
    if (!mdb_read_catalog(mdb, MDB_TABLE)) throw std::runtime_error("libmdb cannot read the catalog of " + path);
  }
  ~MdbFile() { mdb_close(mdb); }
  MdbHandle* mdb;
};

}  // namespace

std::vector<std::string> mdbTableNames(const std::string& file) {
  MdbFile f(file);
  std::vector<std::string> names;
  // System tables are skipped, so only the user's tables are listed, in catalog order.
  for (unsigned i = 0; i < f.mdb->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(f.mdb->catalog, i));
    if (entry->object_type == MDB_TABLE && !mdb_is_system_table(entry)) names.push_back(entry->object_name);
  }
  return names;
}

MdbTable mdbReadTable(const std::string& file, const std::string& name) {
  MdbFile f(file);
  // The bind size must match the 200000-byte buffers made below; changing one without the other
  // breaks the binding.
  mdb_set_bind_size(f.mdb, 200000);
  MdbTableDef* table = mdb_read_table_by_name(f.mdb, const_cast<char*>(name.c_str()), MDB_TABLE);
  if (!table) throw std::runtime_error("no table " + name);
  mdb_read_columns(table);
  mdb_rewind_table(table);
  MdbTable out;
  std::vector<std::vector<char>> buffers(table->num_cols, std::vector<char>(200000));
  std::vector<int> lengths(table->num_cols);
  for (unsigned i = 0; i < table->num_cols; ++i) {
    auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
    out.columns.push_back(col->name);
    out.types.push_back(col->col_type);
    // libmdb numbers columns from 1, so buffer i is bound to column i + 1.
    mdb_bind_column(table, static_cast<int>(i + 1), buffers[i].data(), &lengths[i]);
  }
  while (mdb_fetch_row(table)) {
    std::vector<std::string> row;
    for (unsigned i = 0; i < table->num_cols; ++i)
      row.push_back(lengths[i] || out.types[i] == MDB_BOOL ? std::string(buffers[i].data()) : std::string("\\N"));
    out.rows.push_back(std::move(row));
  }
  // The table definition is freed here, before MdbFile's destructor closes the handle at the end
  // of the function.
  mdb_free_tabledef(table);
  return out;
}

}  // namespace sqlite2mdb_test
