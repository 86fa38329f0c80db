// The SQLite statement behind a Snapshot. The loaded data never changes while the
// archive is open, so re-running the statement always yields the same rows: that is how
// moveFirst and moveLast are done without holding the whole result in memory.
// Internal to src/legacy_archive.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "exportfile/legacy_value.h"
#include "legacy_archive/sqlite_handles.h"

namespace legacy_archive {

class ArchiveStore;

class SnapshotCursor {
 public:
  // Prepares and positions on the first row. Throws ArchiveError::QueryRefused.
  SnapshotCursor(std::shared_ptr<ArchiveStore> store, const std::string& sqliteSql);

  bool eof() const { return eof_; }
  void moveNext();
  void moveFirst();
  void moveLast();
  long recordCount() const { return complete_ ? total_ : seen_; }
  exportfile::LegacyValue field(const std::string& name);
  exportfile::LegacyValue fieldAt(std::size_t index);
  exportfile::LegacyType declaredTypeAt(std::size_t index) const;
  std::vector<std::string> fieldNames() const;

 private:
  struct Column {
    std::string name;
    std::string table;  // origin table, empty for expressions
    std::optional<exportfile::LegacyType> type;
  };

  bool step();  // true on a row, false at the end
  void rewind();
  void settleOnLast();
  int columnIndex(const std::string& name) const;
  int searchColumn(const std::string& name) const;  // the search behind columnIndex

  std::shared_ptr<ArchiveStore> store_;
  SqliteStatement stmt_;
  std::vector<Column> columns_;
  // Writers ask for the same field names on every row: the case-folding search over
  // the columns runs once per spelling, not once per row.
  mutable std::unordered_map<std::string, int> indexByName_;
  bool eof_ = true;
  long position_ = -1;  // index of the current row
  long seen_ = 0;       // rows visited so far
  long total_ = 0;      // all rows, once complete_
  bool complete_ = false;
  bool lastPending_ = false;  // moveLast counted the rows but has not stepped back to the last one
};

}  // namespace legacy_archive
