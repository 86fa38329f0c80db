/*
 * Finds the legacy archives a reconciliation compares and exports one company's archive into a
 * private file. findLegacyArchives turns the folder into a list of companies: one per company of a
 * multi-company installation, or the folder's single archive with an empty code. When the folder
 * or the archive is missing, it records that outcome instead. exportPrivately runs the export
 * driver on one company's archive with the check's options and returns the count that the driver
 * reports through its fileWritten callback. Callers read the outcome before exporting anything.
 */
#include "migration_check/legacy_exports.h"

#include "estrai_archivi/export_driver.h"
#include "estrai_archivi/legacy_installation.h"
#include "estrai_archivi/multi_company_export.h"
#include "estrai_archivi/extraction_error.h"

namespace migration_check {

LegacyArchives findLegacyArchives(const std::string& legacyFolder, bool multiCompanyRequest) {
  LegacyArchives found;
  const std::string folder = estrai::withTrailingSeparator(legacyFolder);
  if (!estrai::folderExists(folder)) {
    estrai::refuseUnreadableFolder(folder);
    found.outcome = estrai::ExtractionOutcome::FolderMissing;
    return found;
  }
  // Multi-company only when the caller asks for it and the folder really is such an installation;
  // otherwise the folder's own archive is used even if companies exist.
  found.multiCompany = multiCompanyRequest && estrai::isMultiCompanyInstallation(folder);
  if (found.multiCompany) {
    const std::vector<estrai::Company> companies = estrai::findCompanies(folder);
    // More companies than kMaxCompanies throws an ExtractionError rather than returning an
    // outcome.
    if (companies.size() > estrai::kMaxCompanies) {
      throw estrai::ExtractionError(estrai::ExtractionError::kSubscriptOutOfRange,
                                    "Indice non compreso nell'intervallo: più di " +
                                        std::to_string(estrai::kMaxCompanies) + " aziende");
    }
    for (const estrai::Company& company : companies) found.companies.push_back({company.code, company.archivePath});
    return found;
  }
  const std::string archive = estrai::archivePath(folder);
  if (!estrai::fileIsReadable(archive)) {
    found.outcome = estrai::ExtractionOutcome::NoArchive;
    return found;
  }
  // The single archive carries an empty code; the reconciliation then names its export file
  // "azienda.txt" and its target "Kaltro.fdb".
  found.companies.push_back({"", archive});
  return found;
}

long exportPrivately(const LegacyCompany& company, const std::string& outputPath, bool departmentFromLocation,
                     platform::UiPort& ui) {
  return exportPrivately(company, outputPath, departmentFromLocation, ui, {});
}

long exportPrivately(const LegacyCompany& company, const std::string& outputPath, bool departmentFromLocation,
                     platform::UiPort& ui, std::function<void(const estrai::WrittenChange&)> valueChanged,
                     SectionsWritten sectionsWritten) {
  long replaced = 0;
  estrai::ExportOptions options;
  options.retailSalesModule = departmentFromLocation;
  options.valueChanged = std::move(valueChanged);
  options.sectionsWritten = std::move(sectionsWritten);
  // A memo the file cannot carry is the check's finding; the file is read on past it.
  options.refuseMemoMarkerLines = false;
  // replaced keeps the last count the driver passes; it stays 0 if the callback is never called.
  options.fileWritten = [&replaced](const std::string&, long count) { replaced = count; };
  estrai::ExportDriver(ui, options).exportArchive(company.archivePath, outputPath);
  return replaced;
}

}  // namespace migration_check
