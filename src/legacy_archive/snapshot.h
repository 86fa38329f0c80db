// A read-only result of one query, walked like a DAO snapshot: positioned on the first
// row when opened; eof() after moving past the last row.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "exportfile/legacy_value.h"

namespace legacy_archive {

class SnapshotCursor;

class Snapshot {
 public:
  explicit Snapshot(std::unique_ptr<SnapshotCursor> cursor);
  ~Snapshot();

  bool eof() const;
  void moveNext();
  void moveFirst();
  // Positions on the last row; afterwards recordCount() is the number of rows.
  void moveLast();
  // Rows seen so far; the exact total after moveLast() or once eof() was reached.
  long recordCount() const;

  // The current row's value of a field (case-insensitive; "Table.Field" also accepted),
  // with its Access type, or Null. Text columns declared Memo come out as Memo; computed
  // integers (COUNT, LEN, ...) as Long. Throws NoSuchField, or Misuse at eof.
  exportfile::LegacyValue field(const std::string& name) const;

  // Field names in result order; a join may repeat a name, fieldAt() tells them apart.
  std::vector<std::string> fieldNames() const;
  // The current row's value of the field at a position of fieldNames().
  exportfile::LegacyValue fieldAt(std::size_t index) const;
  // The Access type a field is declared with, also when the current value is Null
  // (a Null memo is still written as a memo); LegacyType::Null for computed fields.
  exportfile::LegacyType declaredTypeAt(std::size_t index) const;

  void close();

 private:
  std::unique_ptr<SnapshotCursor> cursor_;
};

}  // namespace legacy_archive
