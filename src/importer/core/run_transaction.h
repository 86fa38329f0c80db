// One transaction of a company's run, as far as the run got: what the report says of a
// run that stopped (which transactions were committed, which were lost).
#pragma once

#include <string>

namespace importer {

struct RunTransaction {
  // The four transactions that hold the records, in run order, then the one that
  // recomputes the index statistics.
  enum Number { kMasterData = 1, kWarehouse = 2, kDocuments = 3, kAccounting = 4, kIndexStatistics = 5 };

  std::string databaseFile;
  int number = 0;
  // False while the transaction is open; after a stop, false means rolled back (the
  // run rolls it back, or the process ends without committing it).
  bool committed = false;
};

}  // namespace importer
