// libmdb behind a small C++ face: the table catalogue, and a table read row by row into
// typed values decoded from the stored bytes.
// Internal to src/legacy_archive.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "exportfile/legacy_value.h"
#include "legacy_archive/mdb_handles.h"

namespace legacy_archive {

struct MdbColumnInfo {
  std::string name;
  exportfile::LegacyType type;
  std::string unreadable;  // why the engine cannot decode its values (read as Null); "" when it can
};

struct MdbTableInfo {
  std::string name;
  std::vector<MdbColumnInfo> columns;
  std::vector<std::string> primaryKey;
  long storedRowCount = 0;  // the count the table definition keeps; stale until Access compacts
};

class MdbSource {
 public:
  // Throws ArchiveError::NotAnArchive when libmdb cannot read the file or its catalogue.
  explicit MdbSource(const std::string& path);

  // User tables (no system tables), in catalogue order.
  const std::vector<std::string>& tableNames() const { return tables_; }

  // Reads the table's definition, then calls onRow for every row with one value per
  // column (Null where the row holds none). Throws ArchiveError::NotAnArchive when the
  // definition cannot be read.
  MdbTableInfo readTable(const std::string& name,
                         const std::function<void(const MdbTableInfo&)>& onDefinition,
                         const std::function<void(const std::vector<exportfile::LegacyValue>&)>& onRow);

 private:
  MdbFile mdb_;
  unsigned long pageCount_ = 0;  // whole pages in the file
  std::vector<std::string> tables_;
};

}  // namespace legacy_archive
