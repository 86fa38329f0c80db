// Owners of libmdb's handles (owned_handle.h): an open file is closed, a table
// definition freed, when its owner goes.
#pragma once

// glib first: mdbtools.h includes it inside extern "C", where its C++ parts fail.
#include <glib.h>
#include <mdbtools.h>

#include "legacy_archive/owned_handle.h"

namespace legacy_archive {

using MdbFile = OwnedHandle<MdbHandle, mdb_close>;
using MdbTable = OwnedHandle<MdbTableDef, mdb_free_tabledef>;

}  // namespace legacy_archive
