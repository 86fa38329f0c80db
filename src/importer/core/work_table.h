// The work table of a company's run: TMP_PRIMANOTA_MOVIMENTI, where the prima nota's
// movements leave their legacy link numbers for the journal headers of kind "M".
#pragma once

namespace MVDB {
class DatabaseBase;
}

namespace importer {

// Afterwards TMP_PRIMANOTA_MOVIMENTI exists and is empty. Runs outside the run's
// transaction and commits its own work (a table left by an aborted run is emptied).
void PrepareWorkTable(MVDB::DatabaseBase& database);

// "DROP TABLE TMP_PRIMANOTA_MOVIMENTI", inside the run's last transaction.
void DropWorkTable(MVDB::DatabaseBase& database);

}  // namespace importer
