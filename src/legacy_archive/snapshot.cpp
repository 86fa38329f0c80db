/*
 * Snapshot passes each call on to the SnapshotCursor it owns, with open() checking first that the
 * cursor is still there. After close() the cursor is gone, so every later call throws ArchiveError
 * Misuse instead of reaching a null pointer.
 */
#include "legacy_archive/snapshot.h"

#include "legacy_archive/archive_error.h"
#include "legacy_archive/snapshot_cursor.h"

namespace legacy_archive {
namespace {

// This is the one guard behind every forwarding method. A Snapshot built with a null cursor fails
// the same way as one already closed.
SnapshotCursor& open(const std::unique_ptr<SnapshotCursor>& cursor) {
  if (!cursor) throw ArchiveError(ArchiveError::Kind::Misuse, "Recordset chiuso");
  return *cursor;
}

}  // namespace

Snapshot::Snapshot(std::unique_ptr<SnapshotCursor> cursor) : cursor_(std::move(cursor)) {}
Snapshot::~Snapshot() = default;

bool Snapshot::eof() const { return open(cursor_).eof(); }
void Snapshot::moveNext() { open(cursor_).moveNext(); }
void Snapshot::moveFirst() { open(cursor_).moveFirst(); }
void Snapshot::moveLast() { open(cursor_).moveLast(); }
long Snapshot::recordCount() const { return open(cursor_).recordCount(); }
exportfile::LegacyValue Snapshot::field(const std::string& name) const { return open(cursor_).field(name); }
exportfile::LegacyValue Snapshot::fieldAt(std::size_t index) const { return open(cursor_).fieldAt(index); }
exportfile::LegacyType Snapshot::declaredTypeAt(std::size_t index) const { return open(cursor_).declaredTypeAt(index); }
std::vector<std::string> Snapshot::fieldNames() const { return open(cursor_).fieldNames(); }
// Resetting the unique_ptr destroys the cursor, which finalizes its statement and drops its share
// of the store. A second close() does nothing.
void Snapshot::close() { cursor_.reset(); }

}  // namespace legacy_archive
