// The export of a multi-company legacy installation: every company ("AZ_<code>" folder
// with its own "Dunvex.mdb") is checked first, then exported to its own file in the
// system temporary folder ("MV_" + unique part); the index file naming them all is
// written last, so it exists only when every company was exported.
#pragma once

#include <string>
#include <vector>

#include "extractor/core/export_driver.h"

namespace platform {
class UiPort;
}

namespace extractor {

// The legacy program never kept more companies than this.
constexpr std::size_t kMaxCompanies = 1000;

struct Company;

// Exports the companies (as findCompanies gives them). Returns false when a company
// failed its pre-checks: its report, prefixed with "Azienda: <code>", has gone to
// ui.precheckReport and nothing was written. Throws TemporaryFileError when a company
// file cannot be created, and any other error of the export; company files written
// before an error stay, the index is not written and what was at indexPath stays.
bool exportCompanies(const std::vector<Company>& companies, const std::string& indexPath, platform::UiPort& ui,
                     const ExportOptions& options);

// A new, empty, uniquely named file "MV_..." in folder, by default the system temporary
// folder (TMPDIR).
std::string createCompanyExportFile(const std::string& folder = std::string());

}  // namespace extractor
