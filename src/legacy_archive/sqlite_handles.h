// Owners of SQLite's handles (owned_handle.h): a connection is closed, a statement
// finalized, when its owner goes.
#pragma once

#include <sqlite3.h>

#include "legacy_archive/owned_handle.h"

namespace legacy_archive {

using SqliteConnection = OwnedHandle<sqlite3, sqlite3_close_v2>;
using SqliteStatement = OwnedHandle<sqlite3_stmt, sqlite3_finalize>;

}  // namespace legacy_archive
