/*
 * Makes sure TMP_PRIMANOTA_MOVIMENTI exists and is empty, and drops it. The table is looked up in
 * rdb$relations: one that exists is emptied, and a missing one is created in a transaction of its
 * own.
 */
#include "importer/core/work_table.h"

#include "mvdb/database_base.h"
#include "mvdb/recordset.h"
#include "mvdb/scoped_recordset.h"
#include "mvdb/transaction_scope.h"

namespace importer {

void PrepareWorkTable(MVDB::DatabaseBase& database) {
  bool exists;
  {
    MVDB::ScopedRecordset lookup(
        database, MVDB::FO_RO,
        "select RDB$RELATION_NAME from rdb$relations WHERE RDB$RELATION_NAME = 'TMP_PRIMANOTA_MOVIMENTI'", "", "");
    exists = !lookup->IsEmpty();
    lookup.Close();
  }
  if (exists) {
    database.Execute("DELETE FROM TMP_PRIMANOTA_MOVIMENTI");
    return;
  }
  MVDB::TransactionScope creation(database);
  database.Execute("CREATE TABLE TMP_PRIMANOTA_MOVIMENTI ( ID_MOVIMENTO BIGINT NOT NULL, LINK_GIORNALE_TESTATA INTEGER )");
  // The primary key makes a second work row with the same ID_MOVIMENTO fail its insert.
  database.Execute(
      "ALTER TABLE TMP_PRIMANOTA_MOVIMENTI ADD CONSTRAINT PK_TMP_PRIM_MOV PRIMARY KEY ( ID_MOVIMENTO )");
  creation.Commit();
}

void DropWorkTable(MVDB::DatabaseBase& database) { database.Execute("DROP TABLE TMP_PRIMANOTA_MOVIMENTI"); }

}  // namespace importer
