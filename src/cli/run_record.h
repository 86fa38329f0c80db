// The migration record of a command (migration_check/record/run_record.h), written when the
// command ends and named on stdout.
#pragma once

#include <string>

#include "migration_check/record/run_record.h"

namespace cli {

// Writes the record (when the run got far enough) and says where on stdout
// ("Verbale della migrazione: …"). A record that cannot be written is said on stderr and
// does not change the exit code: the migration itself is what the code reports.
void FinishRunRecord(migration_check::RunRecord& record, int exitCode, const std::string& ending);

}  // namespace cli
