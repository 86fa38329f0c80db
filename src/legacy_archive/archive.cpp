/*
 * Archive is a thin front over a shared ArchiveStore: each call checks that the store is still
 * held, then forwards to it. Recordsets take their own share of the store. So close() can end the
 * file hold and drop the archive's share while they keep reading the loaded data.
 */
#include "legacy_archive/archive.h"

#include "legacy_archive/access_sql.h"
#include "legacy_archive/archive_store.h"
#include "legacy_archive/snapshot_cursor.h"

namespace legacy_archive {

std::unique_ptr<Archive> Archive::open(const std::string& path) {
  return std::unique_ptr<Archive>(new Archive(std::make_shared<ArchiveStore>(path)));
}

Archive::Archive(std::shared_ptr<ArchiveStore> store) : store_(std::move(store)) {}

Archive::~Archive() { close(); }

std::unique_ptr<Snapshot> Archive::openQuery(const std::string& accessSql) {
  if (!store_) throw ArchiveError(ArchiveError::Kind::Misuse, "L'archivio è chiuso");
  // Translation comes first, so a malformed query is refused before any table is read.
  TranslatedSql translated = translateAccessSql(accessSql);
  store_->loadTablesNamed(translated.identifiers);
  return std::make_unique<Snapshot>(std::make_unique<SnapshotCursor>(store_, translated.sql));
}

std::unique_ptr<TableRecordset> Archive::openTable(const std::string& tableName) {
  if (!store_) throw ArchiveError(ArchiveError::Kind::Misuse, "L'archivio è chiuso");
  return std::make_unique<TableRecordset>(store_, store_->table(tableName));
}

std::vector<std::string> Archive::tableNames() const {
  if (!store_) throw ArchiveError(ArchiveError::Kind::Misuse, "L'archivio è chiuso");
  return store_->tableNames();
}

bool Archive::isJet4() const {
  if (!store_) throw ArchiveError(ArchiveError::Kind::Misuse, "L'archivio è chiuso");
  return store_->isJet4();
}

// After close, openQuery, openTable, tableNames and isJet4 throw Misuse, and a second close
// returns here.
void Archive::close() {
  if (!store_) return;
  store_->closeFile();
  store_.reset();
}

}  // namespace legacy_archive
