/*
 * Carries out one extraction request: checks the folder, picks single-company or multi-company
 * mode, refuses an output path that is one of the archives, then exports under a busy indicator.
 * The single-company path runs the pre-checks on its own opening of the archive and closes it, and
 * only then does ExportDriver open it again for the export. A failed pre-check and a memo refused
 * during export both end as PrecheckFailed.
 */
#include "extractor/core/extraction_run.h"

#include "legacy_archive/archive.h"
#include "extractor/core/extraction_error.h"
#include "extractor/core/legacy_installation.h"
#include "extractor/core/multi_company_export.h"
#include "extractor/core/prechecks.h"
#include "platform/ui_port.h"

namespace extractor {

std::string outcomeMessage(ExtractionOutcome outcome) {
  switch (outcome) {
    case ExtractionOutcome::FolderMissing: return "La cartella specificata non esiste";
    case ExtractionOutcome::NoArchive: return "La cartella specificata non contiene un archivio di Dunvex contabilità";
    // Outcomes that end the run normally, such as Exported, have no warning.
    default: return {};
  }
}

namespace {

ExtractionOutcome runSingleCompany(const std::string& archive, const ExtractionRequest& request,
                                   platform::UiPort& ui) {
  auto opened = legacy_archive::Archive::open(archive);
  auto report = runPrechecks(*opened);
  // Closed before the export, which opens the archive again.
  opened->close();
  if (report) {
    ui.precheckReport(*report);
    return ExtractionOutcome::PrecheckFailed;
  }
  try {
    ExportDriver(ui, request.options).exportArchive(archive, request.outputPath);
  } catch (const ExportPrecheckFailed& refused) {
    ui.precheckReport(refused.what());
    return ExtractionOutcome::PrecheckFailed;
  }
  return ExtractionOutcome::Exported;
}

}  // namespace

ExtractionOutcome runExtraction(const ExtractionRequest& request, platform::UiPort& ui) {
  const std::string folder = withTrailingSeparator(request.folder);
  // A folder that exists but cannot be listed throws from refuseUnreadableFolder; only a folder
  // that is really absent reaches FolderMissing.
  if (!folderExists(folder)) {
    refuseUnreadableFolder(folder);
    return ExtractionOutcome::FolderMissing;
  }
  // Asking for multi-company mode is not enough: the folder must also hold at least one prefixed
  // company folder, or else the single-company path runs.
  const bool multiCompany = request.multiCompanyRequest && isMultiCompanyInstallation(folder);

  if (multiCompany) {
    const std::vector<Company> companies = findCompanies(folder);
    std::vector<std::string> archives;
    for (const Company& company : companies) archives.push_back(company.archivePath);
    refuseOutputOverArchive(request.outputPath, archives);
    platform::BusyScope busy(ui);
    return exportCompanies(companies, request.outputPath, ui, request.options) ? ExtractionOutcome::Exported
                                                                               : ExtractionOutcome::PrecheckFailed;
  }

  const std::string archive = archivePath(folder);
  if (!fileIsReadable(archive)) return ExtractionOutcome::NoArchive;
  refuseOutputOverArchive(request.outputPath, {archive});
  platform::BusyScope busy(ui);
  return runSingleCompany(archive, request, ui);
}

}  // namespace extractor
