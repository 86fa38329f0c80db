// What one section importer did, for the command line's summary.
#pragma once

#include <string>

namespace importer {

struct SectionSummary {
  std::string databaseFile;  // the company database the section went into
  std::string section;
  long recordsInFile = 0;    // the section's count line
  long rowsWritten = 0;      // rows inserted or updated in the target
  double seconds = 0.0;
  long memosCut = 0;         // memo values shortened to the column's character limit
  int transaction = 0;       // the run's transaction that held the rows (RunTransaction::Number)
  bool committed = false;    // set when that transaction was committed
};

}  // namespace importer
