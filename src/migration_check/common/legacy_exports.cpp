/*
 * Finds the legacy archives an export would read, and runs the extractor's own export driver on
 * one of them into a caller-chosen output path. findLegacyArchives checks the folder, then lists
 * either every company of a multi-company installation or the single archive. exportPrivately
 * fills extractor::ExportOptions from its arguments and returns the count the driver reports
 * through fileWritten.
 */
#include "migration_check/common/legacy_exports.h"

#include "extractor/core/export_driver.h"
#include "extractor/core/legacy_installation.h"
#include "extractor/core/multi_company_export.h"
#include "extractor/core/extraction_error.h"

namespace migration_check {

LegacyArchives findLegacyArchives(const std::string& legacyFolder, bool multiCompanyRequest) {
  LegacyArchives found;
  const std::string folder = extractor::withTrailingSeparator(legacyFolder);
  // A missing folder goes to refuseUnreadableFolder first, which may throw; if that returns, the
  // outcome is FolderMissing and companies stays empty.
  if (!extractor::folderExists(folder)) {
    extractor::refuseUnreadableFolder(folder);
    found.outcome = extractor::ExtractionOutcome::FolderMissing;
    return found;
  }
  found.multiCompany = multiCompanyRequest && extractor::isMultiCompanyInstallation(folder);
  if (found.multiCompany) {
    const std::vector<extractor::Company> companies = extractor::findCompanies(folder);
    // More companies than kMaxCompanies is thrown as the extractor's subscript-out-of-range error
    // rather than returned as an outcome.
    if (companies.size() > extractor::kMaxCompanies) {
      throw extractor::ExtractionError(extractor::ExtractionError::kSubscriptOutOfRange,
                                    "Indice non compreso nell'intervallo: più di " +
                                        std::to_string(extractor::kMaxCompanies) + " aziende");
    }
    for (const extractor::Company& company : companies) found.companies.push_back({company.code, company.archivePath});
    return found;
  }
  // Single-company case: one entry with code "", or NoArchive with no companies when the archive
  // file cannot be read.
  const std::string archive = extractor::archivePath(folder);
  if (!extractor::fileIsReadable(archive)) {
    found.outcome = extractor::ExtractionOutcome::NoArchive;
    return found;
  }
  found.companies.push_back({"", archive});
  return found;
}

long exportPrivately(const LegacyCompany& company, const std::string& outputPath, bool departmentFromLocation,
                     platform::UiPort& ui) {
  // The same export with no change callback, no section callback and no growing output.
  return exportPrivately(company, outputPath, departmentFromLocation, ui, {});
}

long exportPrivately(const LegacyCompany& company, const std::string& outputPath, bool departmentFromLocation,
                     platform::UiPort& ui, std::function<void(const extractor::WrittenChange&)> valueChanged,
                     SectionsWritten sectionsWritten, std::shared_ptr<platform::GrowingFile> growingOutput) {
  long replaced = 0;
  extractor::ExportOptions options;
  options.growingOutput = std::move(growingOutput);
  options.retailSalesModule = departmentFromLocation;
  options.valueChanged = std::move(valueChanged);
  options.sectionsWritten = std::move(sectionsWritten);
  // A memo the file cannot carry is the check's finding; the file is read on past it.
  options.refuseMemoMarkerLines = false;
  // The driver reports the replaced-character count through this callback; if it never calls it,
  // the function returns 0.
  options.fileWritten = [&replaced](const std::string&, long count) { replaced = count; };
  extractor::ExportDriver(ui, options).exportArchive(company.archivePath, outputPath);
  return replaced;
}

}  // namespace migration_check
