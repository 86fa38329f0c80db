#include "cli/run_record.h"

#include <cstdio>
#include <iostream>

namespace cli {

void FinishRunRecord(migration_check::RunRecord& record, int exitCode, const std::string& ending) {
  try {
    const std::string path = record.write(exitCode, ending);
    if (path.empty()) return;
    std::printf("Verbale della migrazione: %s\n", path.c_str());
    std::fflush(stdout);
  } catch (const std::exception& error) {
    std::cerr << "Impossibile scrivere il verbale della migrazione: " << error.what() << "\n";
  }
}

}  // namespace cli
