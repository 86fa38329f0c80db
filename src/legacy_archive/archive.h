// The legacy archive engine: reads "Dunvex.mdb" (Access, Jet 3 or Jet 4) and runs the
// extractor's Access SQL on it.
//
// Tables are read with libmdb into an in-memory SQLite database the first time a query or
// a table recordset names them; the SQL is translated from the Access dialect where SQLite
// differs. Text compares case-insensitively, as Access does. Every value keeps its Access
// type, and numbers, currency and dates are decoded from their stored bytes.
//
//   auto archive = legacy_archive::Archive::open(folder + "/Dunvex.mdb");
//   auto rs = archive->openQuery("SELECT * FROM CondPag");
//   if (!rs->eof()) { rs->moveLast(); rs->moveFirst(); }
//   long n = rs->recordCount();
//   for (; !rs->eof(); rs->moveNext()) use(rs->field("idCondPag"));
//
// One archive is open at a time per file: open() takes an exclusive advisory lock on the
// file and keeps it until close() or destruction. Recordsets keep the loaded data alive,
// so they stay readable after the archive is closed; they are not thread-safe.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "legacy_archive/archive_error.h"
#include "legacy_archive/snapshot.h"
#include "legacy_archive/table_recordset.h"

namespace legacy_archive {

class ArchiveStore;

class Archive {
 public:
  // Opens exclusively and read-only. Throws ArchiveError: Missing (no such file or not
  // readable), Locked (held by another open), NotAnArchive (not an Access file or damaged).
  static std::unique_ptr<Archive> open(const std::string& path);

  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // Runs an Access SQL SELECT and returns its rows, positioned on the first one.
  // Throws ArchiveError::QueryRefused for a missing table or column or bad syntax.
  std::unique_ptr<Snapshot> openQuery(const std::string& accessSql);

  // The whole table, for its record count and "PrimaryKey" lookups.
  // Throws ArchiveError::QueryRefused when the table does not exist.
  std::unique_ptr<TableRecordset> openTable(const std::string& tableName);

  // Names of the user tables, in catalogue order.
  std::vector<std::string> tableNames() const;

  // True for a Jet 4 (Access 2000 and later) file, false for Jet 3 (Access 97).
  bool isJet4() const;

  // Releases the lock and the file. Idempotent; the destructor calls it.
  void close();

 private:
  explicit Archive(std::shared_ptr<ArchiveStore> store);
  std::shared_ptr<ArchiveStore> store_;
};

}  // namespace legacy_archive
