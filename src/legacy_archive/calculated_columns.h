// Calculated fields of Access 2010 and later. Access stores a calculated field's result
// behind a header of its own, which libmdb does not know: its values cannot be read as
// the column's type. Access marks such a column in its descriptor on the table definition
// pages (bits 0xC0 of the extended flags byte); libmdb reads the descriptor but keeps
// not that byte, so it is read again here, every byte checked against the file.
#pragma once

// glib first: mdbtools.h includes it inside extern "C", where its C++ parts fail.
#include <glib.h>
#include <mdbtools.h>

#include <vector>

namespace legacy_archive {

// Fills `calculated` with one entry per column of table->columns, in that order: true for
// a calculated field. Requires mdb_read_columns(table) to have succeeded; `pageCount` is
// the number of whole pages in the file. Reads pages through mdb->alt_pg_buf only, so the
// page libmdb holds in pg_buf stays in place. Files older than Access 2010 have no
// calculated fields and are not read. Returns false when the descriptors cannot be read
// whole or do not match the columns libmdb read (a damaged definition).
bool calculatedColumns(MdbTableDef* table, unsigned long pageCount, std::vector<bool>* calculated);

}  // namespace legacy_archive
