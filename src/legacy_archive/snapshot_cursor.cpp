/*
 * Runs one read-only SELECT against the archive's SQLite store and walks its result like a DAO
 * cursor over typed Access values. The constructor prepares and vets the statement, records each
 * result column's origin table and Access type from ArchiveStore, then steps onto the first row.
 * Movement only steps forward through sqlite3_step. moveFirst resets the statement and steps
 * again. moveLast counts to the end, and the step back onto the last row (lastPending_) waits
 * until moveNext or fieldAt needs that row. Field reads convert the current row's value by the
 * column's declared type, and name lookups are cached in indexByName_.
 */
#include "legacy_archive/snapshot_cursor.h"

#include <sqlite3.h>

#include <algorithm>

#include "legacy_archive/archive_error.h"
#include "legacy_archive/archive_store.h"
#include "legacy_archive/stored_value.h"

namespace legacy_archive {
namespace {

using exportfile::LegacyType;
using exportfile::LegacyValue;

// The length comes from sqlite3_column_bytes after the text call, so embedded zero bytes are kept.
// A null pointer gives an empty string.
std::string columnText(sqlite3_stmt* stmt, int i) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
  return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt, i))) : std::string();
}

// A value of the result, typed by the Access column it comes from; computed values
// (COUNT, LEN, arithmetic) take the type of what SQLite computed: integers are Long.
LegacyValue convert(sqlite3_stmt* stmt, int i, const std::optional<LegacyType>& type) {
  // Null wins over any declared type: a Long column holding NULL gives LegacyValue::null(), not 0.
  int storage = sqlite3_column_type(stmt, i);
  if (storage == SQLITE_NULL) return LegacyValue::null();
  if (!type) {
    switch (storage) {
      case SQLITE_INTEGER: return LegacyValue::ofInteger(LegacyType::Long, sqlite3_column_int64(stmt, i));
      case SQLITE_FLOAT: return LegacyValue::ofNumber(LegacyType::Double, sqlite3_column_double(stmt, i));
      case SQLITE_TEXT: return LegacyValue::ofText(LegacyType::Text, columnText(stmt, i));
      default: return LegacyValue::ofText(LegacyType::Other, columnText(stmt, i));
    }
  }
  switch (*type) {
    case LegacyType::Boolean: return LegacyValue::ofBoolean(sqlite3_column_int64(stmt, i) != 0);
    case LegacyType::Byte:
    case LegacyType::Integer:
    case LegacyType::Long: return LegacyValue::ofInteger(*type, sqlite3_column_int64(stmt, i));
    case LegacyType::Currency:
    case LegacyType::Single:
    case LegacyType::Double: return LegacyValue::ofNumber(*type, sqlite3_column_double(stmt, i));
    // Date/Time columns hold Access day numbers as reals, so 1.5 becomes 1899-12-31 12:00.
    case LegacyType::DateTime: return LegacyValue::ofDate(dateFromAccessDays(sqlite3_column_double(stmt, i)));
    // Text, Memo and the other declared types are read as text but keep their declared type, so a
    // Memo column stays Memo.
    default: return LegacyValue::ofText(*type, columnText(stmt, i));
  }
}

bool sameName(const std::string& a, const std::string& b) { return foldName(a) == foldName(b); }

}  // namespace

SnapshotCursor::SnapshotCursor(std::shared_ptr<ArchiveStore> store, const std::string& sql) : store_(std::move(store)) {
  const char* tail = nullptr;
  // receive() finalizes any earlier statement before prepare stores the next one. SQLITE_OK with
  // no statement means the SQL held only whitespace or comments.
  if (sqlite3_prepare_v2(store_->db(), sql.c_str(), -1, stmt_.receive(), &tail) != SQLITE_OK || !stmt_) {
    if (auto unreadable = store_->takeUnreadableRead())
      throw ArchiveError(ArchiveError::Kind::UnreadableColumn, *unreadable);
    std::string why = stmt_ ? "" : sqlite3_errmsg(store_->db());
    // For empty SQL, SQLite's message is "not an error", so it is replaced with a message that
    // says the text is empty.
    if (!stmt_ && why == "not an error") why = "testo vuoto";
    throw ArchiveError(ArchiveError::Kind::QueryRefused, "Query rifiutata: " + why);
  }
  sqlite3_stmt* stmt = stmt_.get();
  // One statement only, and one that reads: the archive is read-only and a trailing
  // second statement would otherwise be silently ignored.
  bool trailing = tail && std::any_of(tail, tail + std::char_traits<char>::length(tail),
                                      [](char c) { return c != ';' && c != ' ' && c != '\n' && c != '\r' && c != '\t'; });
  // "SELECT 1;  " is accepted because its tail holds only separators. "SELECT 1; DELETE FROM t" is
  // refused because its tail holds a second statement. A statement that returns no columns is
  // refused too.
  if (trailing || !sqlite3_stmt_readonly(stmt) || sqlite3_column_count(stmt) == 0)
    throw ArchiveError(ArchiveError::Kind::QueryRefused, "Query rifiutata: è ammessa una sola istruzione SELECT");
  if (sqlite3_bind_parameter_count(stmt) > 0)  // nothing would ever give them a value
    throw ArchiveError(ArchiveError::Kind::QueryRefused, "Query rifiutata: parametri non ammessi");
  // SQLite reports an origin table and column only for a result column taken straight from a
  // table. Expressions and aggregates keep an empty table and no type, so convert types them by
  // their storage class.
  for (int i = 0, n = sqlite3_column_count(stmt); i < n; ++i) {
    Column c;
    c.name = sqlite3_column_name(stmt, i);
    const char* table = sqlite3_column_table_name(stmt, i);
    const char* origin = sqlite3_column_origin_name(stmt, i);
    if (table && origin) {
      c.table = table;
      c.type = store_->columnType(table, origin);
    }
    columns_.push_back(std::move(c));
  }
  // Opening on the first row makes eof() correct straight after construction.
  moveFirst();
}

// Any result other than a row or done, such as a busy or error code, becomes QueryRefused with
// SQLite's message.
bool SnapshotCursor::step() {
  int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw ArchiveError(ArchiveError::Kind::QueryRefused, std::string("Query interrotta: ") + sqlite3_errmsg(store_->db()));
}

// Only the position is cleared. seen_, total_ and complete_ survive because re-running the
// statement gives the same rows.
void SnapshotCursor::rewind() {
  sqlite3_reset(stmt_.get());
  position_ = -1;
  eof_ = true;
}

void SnapshotCursor::moveFirst() {
  rewind();
  lastPending_ = false;
  if (step()) {
    position_ = 0;
    eof_ = false;
    // seen_ is a high-water mark: going back to the first row after reading 10 rows keeps
    // recordCount at 10.
    seen_ = std::max(seen_, 1L);
  } else {
    // An empty result is complete at once: recordCount() is 0 and eof() is true.
    complete_ = true;
    total_ = 0;
  }
}

void SnapshotCursor::moveNext() {
  // After moveLast the statement is past its end. Settling first puts it back on the last row, so
  // the step below reports the end properly.
  if (lastPending_) settleOnLast();
  if (eof_) throw ArchiveError(ArchiveError::Kind::Misuse, "Nessun record corrente");
  if (step()) {
    ++position_;
    seen_ = std::max(seen_, position_ + 1);
  } else {
    eof_ = true;
    complete_ = true;
    // With rows 0 to 4 read, the sixth step returns done and total_ = 4 + 1 = 5.
    total_ = position_ + 1;
  }
}

void SnapshotCursor::moveLast() {
  if (lastPending_) return;
  if (complete_) {  // the total is known already: no need to count again
    if (total_ == 0) return;  // empty result: nothing to move to
    position_ = total_ - 1;
    eof_ = false;
    lastPending_ = true;
    return;
  }
  // Rows already passed count too: at position 2, with four more successful steps, count = 3 + 4 =
  // 7.
  long count = position_ + 1;
  while (step()) ++count;
  total_ = seen_ = count;
  complete_ = true;
  if (count == 0) {
    eof_ = true;
    return;
  }
  // The statement is now past its end; going back to the last row costs a second pass,
  // paid only if the last row is actually read (the extractor moves straight back first).
  position_ = count - 1;
  eof_ = false;
  lastPending_ = true;
}

// Re-runs the statement and steps target + 1 times. With total 5 that is five steps, ending on
// index 4.
void SnapshotCursor::settleOnLast() {
  long target = position_;
  sqlite3_reset(stmt_.get());
  for (long i = 0; i <= target; ++i) step();
  lastPending_ = false;
}

// Misses are cached too: an unknown name stores -1 and fails at once with NoSuchField on later
// rows.
int SnapshotCursor::columnIndex(const std::string& name) const {
  if (auto known = indexByName_.find(name); known != indexByName_.end()) return known->second;
  const int index = searchColumn(name);
  indexByName_.emplace(name, index);
  return index;
}

// An exact column name wins over the Table.Field form. The name is split at its last dot, so
// "A.B.C" looks for column C in table A.B. When a join repeats a name, the first match in result
// order is taken.
int SnapshotCursor::searchColumn(const std::string& name) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (sameName(columns_[i].name, name)) return static_cast<int>(i);
  auto dot = name.rfind('.');
  if (dot != std::string::npos) {
    std::string table = name.substr(0, dot), column = name.substr(dot + 1);
    for (size_t i = 0; i < columns_.size(); ++i)
      if (sameName(columns_[i].table, table) && sameName(columns_[i].name, column)) return static_cast<int>(i);
  }
  return -1;
}

LegacyValue SnapshotCursor::field(const std::string& name) {
  int i = columnIndex(name);
  if (i < 0) throw ArchiveError(ArchiveError::Kind::NoSuchField, "Campo \"" + name + "\" non presente nel risultato");
  return fieldAt(static_cast<std::size_t>(i));
}

LegacyValue SnapshotCursor::fieldAt(std::size_t index) {
  if (index >= columns_.size())
    throw ArchiveError(ArchiveError::Kind::NoSuchField, "Campo n. " + std::to_string(index) + " non presente nel risultato");
  // Settling comes first, because while lastPending_ is set the statement is on no row.
  if (lastPending_) settleOnLast();
  if (eof_) throw ArchiveError(ArchiveError::Kind::Misuse, "Nessun record corrente");
  return convert(stmt_.get(), static_cast<int>(index), columns_[index].type);
}

LegacyType SnapshotCursor::declaredTypeAt(std::size_t index) const {
  if (index >= columns_.size())
    throw ArchiveError(ArchiveError::Kind::NoSuchField, "Campo n. " + std::to_string(index) + " non presente nel risultato");
  // Computed columns have no declared type and report LegacyType::Null.
  return columns_[index].type.value_or(LegacyType::Null);
}

std::vector<std::string> SnapshotCursor::fieldNames() const {
  std::vector<std::string> names;
  for (const auto& c : columns_) names.push_back(c.name);
  return names;
}

}  // namespace legacy_archive
