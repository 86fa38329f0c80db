#include "estrai_archivi/multi_company_export.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <filesystem>
#include <fstream>

#include "estrai_archivi/archive/archive.h"
#include "estrai_archivi/extraction_error.h"
#include "estrai_archivi/legacy_installation.h"
#include "estrai_archivi/prechecks.h"
#include "exportfile/export_format.h"
#include "exportfile/export_writer.h"
#include "platform/ui_port.h"

namespace estrai {

std::string createCompanyExportFile() {
  // Created with a unique name and owner-only permissions, so the name cannot be taken
  // by someone else between its choice and our write.
  // The folder as the system names it (TMPDIR here), without falling back to another
  // one when it is missing: a company file must land where the importer expects it.
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error || !std::filesystem::is_directory(folder, error)) throw TemporaryFileError("Impossibile creare il file temporaneo");
  wxLogNull quiet;  // the failure is reported once, by our own warning
  const wxString path = wxFileName::CreateTempFileName(wxString::FromUTF8((folder / "MV_").u8string()));
  if (path.empty()) throw TemporaryFileError("Impossibile creare il file temporaneo");
  return path.utf8_string();
}

bool exportCompanies(const std::string& folder, const std::string& indexPath, platform::UiPort& ui,
                     const ExportOptions& options) {
  const std::vector<std::string> companies = discoverCompanies(folder);
  if (companies.size() > kMaxCompanies) {
    throw ExtractionError(ExtractionError::kSubscriptOutOfRange, "Indice non compreso nell'intervallo");
  }

  for (const std::string& code : companies) {
    auto archive = legacy_archive::Archive::open(companyArchivePath(folder, code));
    auto report = runPrechecks(*archive);
    archive->close();
    if (report) {
      ui.precheckReport(reportForCompany(*report, code));
      return false;
    }
  }

  std::string index = std::string(exportfile::kMultiCompanyTag) + exportfile::kLineEnd +
                      std::to_string(companies.size()) + exportfile::kLineEnd;
  ExportDriver driver(ui, options);
  for (const std::string& code : companies) {
    const std::string companyFile = createCompanyExportFile();
    driver.exportArchive(companyArchivePath(folder, code), companyFile);
    index += code + exportfile::kLineEnd + companyFile + exportfile::kLineEnd;
  }

  std::ofstream out(indexPath, std::ios::binary | std::ios::trunc);
  if (!out) throw ExtractionError(ExtractionError::kFileAccess, "Impossibile creare il file " + indexPath);
  out.exceptions(std::ios::badbit | std::ios::failbit);
  // One printed line: the index text ends with a line end, so the file ends with an
  // empty line, which the importer's reader expects.
  exportfile::ExportWriter(out).printLine(index);
  out.close();
  return true;
}

}  // namespace estrai
