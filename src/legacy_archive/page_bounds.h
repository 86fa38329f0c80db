// Checks of what libmdb will read on a page, made before it reads it. libmdb trusts the
// offsets and lengths stored in the file: a damaged row offset, column position or field
// length makes it read, or lets us read, past the page buffer. Whatever passes these
// checks lies on the page that libmdb holds in pg_buf.
#pragma once

// glib first: mdbtools.h includes it inside extern "C", where its C++ parts fail.
#include <glib.h>
#include <mdbtools.h>

namespace legacy_archive {

// True when libmdb can walk the table's data pages: its usage map is present and of a
// kind libmdb knows, and its index counts are ones Access can write (a damaged
// definition page gives neither).
bool walkable(const MdbTableDef* table);

// True when the row lies on the page and every field of the cracked row that will be
// read (not Null, not Yes/No) lies inside the row, with at least the width its type
// stores. `fields` holds one entry per column of the table, as mdb_crack_row fills it;
// `storedColumns` is the count mdb_crack_row returned: columns added to the table after
// the row was written are not stored in it and are not read.
bool fieldsFitRow(const MdbTableDef* table, const MdbField* fields, int rowStart, size_t rowSize,
                  int storedColumns);

}  // namespace legacy_archive
