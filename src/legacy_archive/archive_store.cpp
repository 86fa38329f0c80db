/*
 * Holds one archive as an in-memory SQLite database, filled table by table from libmdb. The
 * constructor checks and locks the file through ArchiveFile, reads the catalogue, and sets up the
 * connection with the Access collation, functions and a column authorizer. load() copies one table
 * inside a savepoint: it creates the table with Access-like column types, inserts every row and
 * indexes its primary key. loaded_ then keeps the table under its folded name. closeFile() drops
 * the file and libmdb but keeps the database, so loaded tables can still be queried.
 */
#include "legacy_archive/archive_store.h"

#include <cstdio>
#include <stdexcept>

#include "legacy_archive/access_functions.h"
#include "legacy_archive/archive_error.h"
#include "legacy_archive/archive_file.h"
#include "legacy_archive/mdb_source.h"
#include "legacy_archive/stored_value.h"

namespace legacy_archive {
namespace {

using exportfile::LegacyType;
using exportfile::LegacyValue;

// How each Access type is held in SQLite. Text carries the Access collation, so joins,
// WHERE, GROUP BY, DISTINCT and ORDER BY on it ignore case. Dates are day numbers, so
// they order and compare as Access does.
const char* sqliteDeclaration(LegacyType type) {
  switch (type) {
    case LegacyType::Boolean:
    case LegacyType::Byte:
    case LegacyType::Integer:
    case LegacyType::Long: return "INTEGER";
    case LegacyType::Currency:
    case LegacyType::Single:
    case LegacyType::Double:
    case LegacyType::DateTime: return "REAL";
    case LegacyType::Text:
    case LegacyType::Memo: return "TEXT COLLATE ACCESSTEXT";
    default: return "BLOB";  // no affinity: Decimal and Other keep their text form untouched
  }
}

// index is 1-based, as SQLite parameters are. Types not listed, Text and Memo among them, bind
// their text. SQLITE_TRANSIENT makes SQLite copy that text, so v may go away after the call.
void bindValue(sqlite3_stmt* stmt, int index, const LegacyValue& v) {
  switch (v.type) {
    case LegacyType::Null: sqlite3_bind_null(stmt, index); break;
    // Access stores Yes as -1; comparisons with True (translated to -1) rely on it.
    case LegacyType::Boolean: sqlite3_bind_int64(stmt, index, v.boolean ? -1 : 0); break;
    case LegacyType::Byte:
    case LegacyType::Integer:
    case LegacyType::Long: sqlite3_bind_int64(stmt, index, v.integer); break;
    case LegacyType::Currency:
    case LegacyType::Single:
    case LegacyType::Double: sqlite3_bind_double(stmt, index, v.number); break;
    // Dates are stored as the same day numbers a translated #date# literal becomes, so the two
    // compare directly.
    case LegacyType::DateTime: sqlite3_bind_double(stmt, index, accessDaysFromDate(v.date)); break;
    default: sqlite3_bind_text(stmt, index, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT); break;
  }
}

// Runs statements that return no rows. A failure throws std::runtime_error carrying SQLite's
// message and the statement itself.
void exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "errore sconosciuto";
    sqlite3_free(error);
    throw std::runtime_error("SQLite: " + message + " in: " + sql);
  }
}

// Called in a handler: bytes of a row that decode to impossible lengths or positions
// surface as standard logic errors; they are damage in that table, and the user must
// learn which one. Other errors pass unchanged.
[[noreturn]] void rethrowAsDamageIn(const std::string& table) {
  // This must be called inside a catch block, because a bare throw with no active exception ends
  // the program. Anything that is not a std::logic_error leaves through this try unchanged.
  try {
    throw;
  } catch (const std::logic_error&) {
    throw ArchiveError(ArchiveError::Kind::NotAnArchive,
                       "Archivio danneggiato nella tabella \"" + table +
                           "\": una riga non è leggibile. Eseguire la manutenzione archivi di Dunvex contabilità.");
  }
}

}  // namespace

// Folds ASCII letters only; other bytes stay as they are, so "Città" and "CITTÀ" give different
// keys.
std::string foldName(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

std::string quoteName(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

ArchiveStore::ArchiveStore(const std::string& path)
    : file_(std::make_unique<ArchiveFile>(path)) {
  jet4_ = file_->isJet4();
  source_ = std::make_unique<MdbSource>(path);
  for (const auto& name : source_->tableNames()) {
    // When two names fold alike, emplace keeps the first, while catalogOrder_ still lists both.
    catalog_.emplace(foldName(name), name);
    catalogOrder_.push_back(name);
  }
  if (sqlite3_open_v2(":memory:", db_.receive(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    throw std::runtime_error("SQLite: impossibile creare il database in memoria");
  registerAccessFunctions(db_.get());
  // The authorizer is consulted for each statement this connection prepares, with this store as
  // its context.
  sqlite3_set_authorizer(db_.get(), &ArchiveStore::authorize, this);
}

int ArchiveStore::authorize(void* self, int action, const char* table, const char* column, const char*, const char*) {
  // Only reads of a named column are checked. A table that is not loaded yet has no columns to
  // check.
  if (action != SQLITE_READ || !table || !column) return SQLITE_OK;
  auto* store = static_cast<ArchiveStore*>(self);
  auto t = store->loaded_.find(foldName(table));
  if (t == store->loaded_.end()) return SQLITE_OK;
  for (const auto& c : t->second.columns) {
    if (c.unreadable.empty() || foldName(c.name) != foldName(column)) continue;
    store->unreadableRead_ = "Il campo \"" + c.name + "\" della tabella \"" + t->second.name +
                             "\" è di un tipo che l'estrattore non sa leggere (" + c.unreadable + ")";
    // Denying makes the statement fail to prepare. The message waits in unreadableRead_ for
    // takeUnreadableRead.
    return SQLITE_DENY;
  }
  return SQLITE_OK;
}

std::optional<std::string> ArchiveStore::takeUnreadableRead() {
  std::optional<std::string> out;
  // The swap hands the message out once and leaves the member empty for the next query.
  out.swap(unreadableRead_);
  return out;
}

ArchiveStore::~ArchiveStore() {
  // libmdb is closed before the exclusive hold on the file ends.
  source_.reset();
  file_.reset();
}

bool ArchiveStore::isJet4() const { return jet4_; }

std::vector<std::string> ArchiveStore::tableNames() const { return catalogOrder_; }

void ArchiveStore::closeFile() {
  source_.reset();
  // db_ and loaded_ stay, so recordsets that share this store keep reading. load() refuses once
  // source_ is gone.
  if (file_) file_->release();
}

void ArchiveStore::loadTablesNamed(const std::vector<std::string>& names) {
  for (const auto& name : names) {
    auto key = foldName(name);
    if (loaded_.count(key)) continue;
    auto it = catalog_.find(key);
    // Names missing from the catalogue, such as keywords, aliases and columns, are skipped without
    // error.
    if (it != catalog_.end()) load(it->second);
  }
}

const LoadedTable& ArchiveStore::table(const std::string& name) {
  auto key = foldName(name);
  auto done = loaded_.find(key);
  if (done != loaded_.end()) return done->second;
  auto it = catalog_.find(key);
  if (it == catalog_.end())
    throw ArchiveError(ArchiveError::Kind::QueryRefused, "La tabella \"" + name + "\" non esiste nell'archivio");
  return load(it->second);
}

std::optional<LegacyType> ArchiveStore::columnType(const std::string& table, const std::string& column) const {
  auto t = loaded_.find(foldName(table));
  if (t == loaded_.end()) return std::nullopt;
  for (const auto& c : t->second.columns)
    if (foldName(c.name) == foldName(column)) return c.type;
  return std::nullopt;
}

const LoadedTable& ArchiveStore::load(const std::string& name) {
  if (!source_)
    throw ArchiveError(ArchiveError::Kind::Misuse, "L'archivio è chiuso: impossibile leggere la tabella \"" + name + "\"");
  LoadedTable table;
  table.name = name;
  sqlite3* db = db_.get();
  // The savepoint makes the table's CREATE, its rows and its index all or nothing.
  exec(db, "SAVEPOINT load_table");
  try {
    SqliteStatement insert;  // finalized before the rollback below
    MdbTableInfo definition = source_->readTable(
        name,
        [&](const MdbTableInfo& info) {
          std::string create = "CREATE TABLE " + quoteName(name) + " (";
          std::string placeholders;
          for (size_t i = 0; i < info.columns.size(); ++i) {
            table.columns.push_back({info.columns[i].name, info.columns[i].type, info.columns[i].unreadable});
            if (i) create += ", ", placeholders += ", ";
            create += quoteName(info.columns[i].name) + " " + sqliteDeclaration(info.columns[i].type);
            placeholders += "?";
          }
          // A table with no columns gets one placeholder column so that the CREATE is valid SQL,
          // and each of its rows inserts a single NULL.
          if (info.columns.empty()) create += "\"(nessuna colonna)\"", placeholders = "NULL";
          exec(db, create + ")");
          table.primaryKey = info.primaryKey;
          std::string sql = "INSERT INTO " + quoteName(name) + " VALUES (" + placeholders + ")";
          if (sqlite3_prepare_v2(db, sql.c_str(), -1, insert.receive(), nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db));
        },
        [&](const std::vector<LegacyValue>& row) {
          sqlite3_stmt* stmt = insert.get();
          for (size_t i = 0; i < row.size(); ++i) bindValue(stmt, static_cast<int>(i) + 1, row[i]);
          if (sqlite3_step(stmt) != SQLITE_DONE) throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db));
          // The reset lets the same prepared insert run again for the next row.
          sqlite3_reset(stmt);
          ++table.rowCount;
        });
    insert.reset();
    // Access leaves the stored count stale until the archive is compacted; damage is
    // found where it lies (the page chain, long values, definitions), so a count that
    // alone differs is only reported.
    if (table.rowCount != definition.storedRowCount)
      std::fprintf(stderr, "Avviso: la tabella \"%s\" dichiara %ld righe e ne contiene %ld; letta per intero\n",
                   name.c_str(), definition.storedRowCount, table.rowCount);
    if (!table.primaryKey.empty()) {
      std::string columns;
      for (const auto& c : table.primaryKey) columns += (columns.empty() ? "" : ", ") + quoteName(c);
      // The index is named "PrimaryKey:<table>" and covers the key columns in their stored order.
      exec(db, "CREATE INDEX " + quoteName("PrimaryKey:" + name) + " ON " + quoteName(name) + " (" + columns + ")");
    }
    exec(db, "RELEASE load_table");
  } catch (...) {
    // Undoes the table's CREATE, rows and index. Because loaded_ is never updated on this path, a
    // later call tries the table again.
    sqlite3_exec(db, "ROLLBACK TO load_table; RELEASE load_table", nullptr, nullptr, nullptr);
    rethrowAsDamageIn(name);
  }
  // Only a table that was copied in full enters loaded_, keyed by its folded name.
  return loaded_.emplace(foldName(name), std::move(table)).first->second;
}

}  // namespace legacy_archive
