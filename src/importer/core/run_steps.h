// The fixed steps of a company's run around its sections: the work table, the target
// archive version, the clearing list, the document sequences, and the sections in file
// order with the transaction boundaries between them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace MVDB {
class DatabaseBase;
}

namespace importer {

// Afterwards TMP_PRIMANOTA_MOVIMENTI exists and is empty. Runs outside the run's
// transaction and commits its own work (a table left by an aborted run is emptied).
void PrepareWorkTable(MVDB::DatabaseBase& database);

// "DROP TABLE TMP_PRIMANOTA_MOVIMENTI", inside the run's last transaction.
void DropWorkTable(MVDB::DatabaseBase& database);

// VERSIONE_ARCHIVI of the first row of MVER00.
std::int32_t ReadTargetArchiveVersion(MVDB::DatabaseBase& database);

// The statements that empty the target before a run, in order, for a target of that
// archive version (IMPORTAZIONE_MAGAZZINO exists only above version 94).
std::vector<std::string> ClearingStatements(std::int32_t targetArchiveVersion);

// The sections of each transaction of a run, in file order. The transaction ends (with
// a commit) after the last section of its group; the document group is followed by the
// restart of the two document sequences.
struct SectionGroups {
  static const std::vector<std::string>& masterData();   // TabellaAspettoBeni .. LinkAgentiCliFor
  static const std::vector<std::string>& warehouse();    // Magazzino .. StampaPersonalizzata2
  static const std::vector<std::string>& documents();    // TestataFattAcc .. RigheOrdForn
  static const std::vector<std::string>& accounting();   // PrimanotaDocumenti .. DatiAzienda
};

std::string DocumentSequenceStatement(std::int32_t documentCounter);
std::string RowSequenceStatement(std::int32_t rowCounter);

}  // namespace importer
