// What the legacy archive itself tells before anything is exported: the extractor's
// four pre-checks, every one of them with its report; the payment conditions the
// export would stop on (more than 1000, an id that is no 16-bit whole number); and the
// records the export leaves out or unlinks by design (agents without their customer,
// customers whose agent is not exported, the print-layout rows Kaltro lays out itself).
#pragma once

#include <string>

#include "migration_check/check/check_findings.h"

namespace migration_check {

// Opens the archive (exclusively, read-only, as the export does), adds what it finds,
// closes it. The payment conditions that would stop the export come with the
// extractor's message (ExportStopped). Returns false when the archive cannot be opened (the reason is added as
// ArchiveUnreadable): then nothing else can be read from it.
bool findArchiveProblems(const std::string& archivePath, CompanyFindings& findings);

}  // namespace migration_check
