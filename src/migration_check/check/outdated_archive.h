// An export stopped by a table or field the archive lacks: an archive of an older
// Dunvex (or one whose maintenance was never run) rather than a value to correct. Names
// the table and field, from the engine's message and the sections' queries.
#pragma once

#include <exception>

#include "migration_check/check/check_findings.h"

namespace migration_check {

// Adds a LegacyArchiveOutdated finding and returns true when error is such a refusal.
bool findOutdatedArchive(std::exception_ptr error, CompanyFindings& findings);

}  // namespace migration_check
