/*
 * TableRecordset gives table-style access to one loaded table. It offers a record count from the
 * store's table entry, a Seek on the primary key that remembers the matching SQLite rowid, and
 * field reads of that row. Each field read opens a one-column SnapshotCursor on that rowid.
 * close() drops the shared store, and every later call throws Misuse.
 */
#include "legacy_archive/table_recordset.h"

#include "legacy_archive/archive_error.h"
#include "legacy_archive/archive_store.h"
#include "legacy_archive/sqlite_handles.h"
#include "legacy_archive/snapshot_cursor.h"
#include "legacy_archive/stored_value.h"

namespace legacy_archive {
namespace {

using exportfile::LegacyType;
using exportfile::LegacyValue;

// This SQL is built by this file, so unlike SnapshotCursor there is no check of the tail, of
// read-only or of parameters.
SqliteStatement prepare(sqlite3* db, const std::string& sql) {
  SqliteStatement stmt;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, stmt.receive(), nullptr) != SQLITE_OK)
    throw ArchiveError(ArchiveError::Kind::QueryRefused, std::string("Ricerca rifiutata: ") + sqlite3_errmsg(db));
  return stmt;
}

// Yes binds as -1 and No as 0. Dates bind as Access day numbers, the form convert reads back, so a
// key of 1900-01-01 00:00 binds 2.0.
void bindKey(sqlite3_stmt* stmt, const LegacyValue& key) {
  switch (key.type) {
    case LegacyType::Null: sqlite3_bind_null(stmt, 1); break;
    case LegacyType::Boolean: sqlite3_bind_int64(stmt, 1, key.boolean ? -1 : 0); break;
    case LegacyType::Byte:
    case LegacyType::Integer:
    case LegacyType::Long: sqlite3_bind_int64(stmt, 1, key.integer); break;
    case LegacyType::Currency:
    case LegacyType::Single:
    case LegacyType::Double: sqlite3_bind_double(stmt, 1, key.number); break;
    case LegacyType::DateTime: sqlite3_bind_double(stmt, 1, accessDaysFromDate(key.date)); break;
    // SQLITE_TRANSIENT makes SQLite take its own copy of the text before the call returns.
    default: sqlite3_bind_text(stmt, 1, key.text.data(), static_cast<int>(key.text.size()), SQLITE_TRANSIENT); break;
  }
}

}  // namespace

// Only the table's name is kept. Each call looks the table up in the store again, so a closed
// recordset holds nothing.
TableRecordset::TableRecordset(std::shared_ptr<ArchiveStore> store, const LoadedTable& table)
    : store_(std::move(store)), tableName_(table.name) {}

TableRecordset::~TableRecordset() = default;

long TableRecordset::recordCount() const {
  if (!store_) throw ArchiveError(ArchiveError::Kind::Misuse, "Recordset chiuso");
  // This is the row count kept with the loaded table, not a count made by a query.
  return store_->table(tableName_).rowCount;
}

bool TableRecordset::seekPrimaryKey(const LegacyValue& key) {
  if (!store_) throw ArchiveError(ArchiveError::Kind::Misuse, "Recordset chiuso");
  const LoadedTable& table = store_->table(tableName_);
  if (table.primaryKey.empty())
    throw ArchiveError(ArchiveError::Kind::QueryRefused, "La tabella \"" + tableName_ + "\" non ha l'indice PrimaryKey");
  // Seek with one value on a key of several columns matches on the first column, as a
  // seek with fewer values than key columns does.
  SqliteStatement stmt = prepare(store_->db(), "SELECT rowid FROM " + quoteName(table.name) + " WHERE " +
                                             quoteName(table.primaryKey.front()) + " = ? ORDER BY rowid LIMIT 1");
  bindKey(stmt.get(), key);
  // Any step result other than a row, an error included, counts as no match. ORDER BY rowid LIMIT
  // 1 picks the first stored row when the key value repeats. A failed seek makes field() throw
  // until a later seek finds a row.
  noMatch_ = sqlite3_step(stmt.get()) != SQLITE_ROW;
  foundRowid_ = noMatch_ ? 0 : sqlite3_column_int64(stmt.get(), 0);
  return !noMatch_;
}

LegacyValue TableRecordset::field(const std::string& name) const {
  if (!store_) throw ArchiveError(ArchiveError::Kind::Misuse, "Recordset chiuso");
  if (noMatch_) throw ArchiveError(ArchiveError::Kind::Misuse, "Nessun record corrente");
  const LoadedTable& table = store_->table(tableName_);
  // Only the named field is read, so that a column the engine cannot decode fails only
  // the lookups that ask for it.
  for (const auto& column : table.columns) {
    // Names are compared case-folded. The table's column list decides whether the name exists,
    // before any query runs.
    if (foldName(column.name) != foldName(name)) continue;
    SnapshotCursor row(store_, "SELECT " + quoteName(column.name) + " FROM " + quoteName(table.name) +
                                   " WHERE rowid = " + std::to_string(foundRowid_));
    // row is a temporary cursor: the value is taken, and its statement is finalized when row goes
    // out of scope.
    return row.fieldAt(0);
  }
  throw ArchiveError(ArchiveError::Kind::NoSuchField, "Il campo \"" + name + "\" non esiste nella tabella \"" + tableName_ + "\"");
}

// Releases this recordset's share of the store; recordCount, seekPrimaryKey and field throw Misuse
// afterwards.
void TableRecordset::close() { store_.reset(); }

}  // namespace legacy_archive
