// The table catalogue (MSysObjects, defined on page 2), read in place of libmdb's
// mdb_read_catalog. libmdb's reader converts the catalogue's bound columns without
// checking where their bytes lie, and parses every object's property blob (LvProp) with
// no bounds at all, printing hex dumps of the ones it does not recognise on standard
// output. The extractor needs only the name, kind, first page and flags of each table,
// and reads them from rows checked against their page.
#pragma once

// glib first: mdbtools.h includes it inside extern "C", where its C++ parts fail.
#include <glib.h>
#include <mdbtools.h>

namespace legacy_archive {

// Replaces mdb->catalog with one entry per table object (system tables included), in
// catalogue order, without properties. Returns false, leaving the catalogue empty, when
// the catalogue's definition or one of its rows is damaged.
bool readTableCatalog(MdbHandle* mdb);

}  // namespace legacy_archive
