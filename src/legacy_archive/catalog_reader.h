// The table catalogue (MSysObjects, defined on page 2), read in place of libmdb's
// mdb_read_catalog. libmdb's reader converts the catalogue's bound columns without
// checking where their bytes lie, and parses every object's property blob (LvProp) with
// no bounds at all, printing hex dumps of the ones it does not recognise on standard
// output. The extractor needs only the name, kind, first page and flags of each table,
// and reads them from rows checked against their page.
#pragma once

#include <functional>

#include "legacy_archive/mdb_handles.h"

namespace legacy_archive {

struct CatalogRead {
  enum class Outcome {
    Read,       // mdb->catalog holds the tables
    Damaged,    // the catalogue's definition or page chain is damaged
    Unreadable  // one of its rows is damaged
  };
  Outcome outcome = Outcome::Damaged;
  unsigned rowsDeclared = 0;  // the row count stored in the catalogue's definition
  unsigned rowsFound = 0;     // the rows really read (Access leaves the stored count stale)
};

// Replaces mdb->catalog with one entry per table object (system tables included), in
// catalogue order, without properties. `chainIsWhole` is asked about the catalogue's own
// definition before any row is read. Unless the outcome is Read, the catalogue is left empty.
CatalogRead readTableCatalog(MdbHandle* mdb, const std::function<bool(MdbTableDef*)>& chainIsWhole);

}  // namespace legacy_archive
