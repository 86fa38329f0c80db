// The whole database access layer in one include.
#ifndef MVDB_MVDB_H_
#define MVDB_MVDB_H_

#include "mvdb/calendar.h"
#include "mvdb/database_base.h"
#include "mvdb/database_firebird.h"
#include "mvdb/errors.h"
#include "mvdb/parameters.h"
#include "mvdb/recordset.h"
#include "mvdb/variant.h"

#endif  // MVDB_MVDB_H_
