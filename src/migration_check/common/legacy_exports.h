// The legacy installation as the migration reads it, and its export written where only
// this process sees it. The pre-flight check and the reconciliation read the archives
// with the extractor's own cores and queries, so that what they predict or compare is
// exactly what the export writes; they never write where the user can see.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "extractor/core/extraction_run.h"

namespace legacy_archive {
class Archive;
}
namespace platform {
class GrowingFile;
class UiPort;
}

namespace migration_check {

// One archive of the installation.
struct LegacyCompany {
  std::string code;         // "" in a single-company installation
  std::string archivePath;  // "Dunvex.mdb", with the letter case found on disk
};

struct LegacyArchives {
  // Exported: the archives were found (companies holds them); FolderMissing and
  // NoArchive: the extractor's refusals, with companies empty.
  extractor::ExtractionOutcome outcome = extractor::ExtractionOutcome::Exported;
  bool multiCompany = false;
  std::vector<LegacyCompany> companies;
};

// The archives an export of the folder reads: a multi-company installation ("AZ_"
// folders) is one when multiCompanyRequest is set, as the importer's run asks for it
// when the Kaltro folder holds "Aziende.fdb". Throws extractor::ExtractionRefused for what
// the extractor refuses (names equal but for case, company codes the import cannot use).
LegacyArchives findLegacyArchives(const std::string& legacyFolder, bool multiCompanyRequest);

// Writes the export file of one archive at outputPath exactly as the extractor does,
// without the pre-checks (the caller runs them, or has). Errors propagate as the
// extractor's do (legacy_archive::ArchiveError, extractor::ExtractionError, ...).
// Returns the characters Windows-1252 could not hold. The department question is
// answered by ui.askYesNo.
long exportPrivately(const LegacyCompany& company, const std::string& outputPath, bool departmentFromLocation,
                     platform::UiPort& ui);

// Told with the open archive after the last section (extractor::ExportOptions::sectionsWritten).
using SectionsWritten = std::function<void(legacy_archive::Archive& archive, const std::string& archivePath)>;

// The same, telling valueChanged of every value the file holds otherwise than the
// archive (characters written as "?", payment-condition references left empty, values
// the import's rules change), and sectionsWritten when the sections are written;
// growingOutput (when set) follows the file as it is written
// (extractor::ExportOptions::growingOutput).
long exportPrivately(const LegacyCompany& company, const std::string& outputPath, bool departmentFromLocation,
                     platform::UiPort& ui, std::function<void(const extractor::WrittenChange&)> valueChanged,
                     SectionsWritten sectionsWritten = {},
                     std::shared_ptr<platform::GrowingFile> growingOutput = {});

}  // namespace migration_check
