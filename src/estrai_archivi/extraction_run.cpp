/*
 * Decides how a legacy folder is extracted and reports the outcome. runExtraction checks the
 * folder and then either exports each company of a multi-company installation or runs the
 * pre-flight checks on the single archive before exporting it. The outcome starts as
 * PrecheckFailed and becomes Exported only when an export reports success. Any exception removes
 * the output file and is rethrown.
 */
#include "estrai_archivi/extraction_run.h"

#include <cstdio>

#include "estrai_archivi/archive/archive.h"
#include "estrai_archivi/legacy_installation.h"
#include "estrai_archivi/multi_company_export.h"
#include "estrai_archivi/prechecks.h"
#include "platform/ui_port.h"

namespace estrai {

std::string outcomeMessage(ExtractionOutcome outcome) {
  switch (outcome) {
    case ExtractionOutcome::FolderMissing: return "La cartella specificata non esiste";
    case ExtractionOutcome::NoArchive: return "La cartella specificata non contiene un archivio di Dunvex contabilità";
    // Outcomes without a message here give an empty text.
    default: return {};
  }
}

namespace {

ExtractionOutcome runSingleCompany(const std::string& folder, const ExtractionRequest& request,
                                   platform::UiPort& ui) {
  auto archive = legacy_archive::Archive::open(archivePath(folder));
  auto report = runPrechecks(*archive);
  // Closed before the export, which opens the same archive again.
  archive->close();
  if (report) {
    ui.precheckReport(*report);
    return ExtractionOutcome::PrecheckFailed;
  }
  ExportDriver(ui, request.options).exportArchive(archivePath(folder), request.outputPath);
  return ExtractionOutcome::Exported;
}

}  // namespace

ExtractionOutcome runExtraction(const ExtractionRequest& request, platform::UiPort& ui) {
  const std::string folder = withTrailingSeparator(request.folder);
  if (!folderExists(folder)) return ExtractionOutcome::FolderMissing;
  // The multi-company path needs both the request and an "AZ_" directory; otherwise the folder's
  // own archive must be readable.
  const bool multiCompany = request.multiCompanyRequest && isMultiCompanyInstallation(folder);
  if (!multiCompany && !fileIsReadable(archivePath(folder))) return ExtractionOutcome::NoArchive;

  try {
    ui.busy(true);
    // exportCompanies returning false therefore reports PrecheckFailed.
    ExtractionOutcome outcome = ExtractionOutcome::PrecheckFailed;
    if (multiCompany) {
      if (exportCompanies(folder, request.outputPath, ui, request.options)) outcome = ExtractionOutcome::Exported;
    } else {
      outcome = runSingleCompany(folder, request, ui);
    }
    ui.busy(false);
    return outcome;
  } catch (...) {
    ui.busy(false);
    // Whatever stopped the run, a file left at the output path would pass for a result.
    std::remove(request.outputPath.c_str());
    throw;
  }
}

}  // namespace estrai
