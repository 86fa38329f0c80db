// A table opened directly: its record count, and seeks on its "PrimaryKey" index.
// Internal to src/legacy_archive.
#pragma once

#include <memory>
#include <string>

#include "exportfile/legacy_value.h"

namespace legacy_archive {

class ArchiveStore;
struct LoadedTable;

class TableRecordset {
 public:
  TableRecordset(std::shared_ptr<ArchiveStore> store, const LoadedTable& table);
  ~TableRecordset();

  long recordCount() const;

  // Seek "=" on the first column of the index "PrimaryKey". Returns true when a row
  // matches; noMatch() is then false and field() reads that row. A table without a
  // primary key throws ArchiveError::QueryRefused.
  bool seekPrimaryKey(const exportfile::LegacyValue& key);
  bool noMatch() const { return noMatch_; }

  // A field of the row found by the last successful seek.
  exportfile::LegacyValue field(const std::string& name) const;

  void close();

 private:
  std::shared_ptr<ArchiveStore> store_;
  std::string tableName_;
  bool noMatch_ = true;
  long long foundRowid_ = 0;
};

}  // namespace legacy_archive
