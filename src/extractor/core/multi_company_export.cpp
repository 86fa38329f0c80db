#include "extractor/core/multi_company_export.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <cstdio>
#include <filesystem>

#include "legacy_archive/archive.h"
#include "extractor/core/extraction_error.h"
#include "extractor/core/legacy_installation.h"
#include "extractor/core/prechecks.h"
#include "exportfile/multi_company_index.h"
#include "platform/atomic_output_file.h"
#include "platform/ui_port.h"

namespace extractor {

std::string createCompanyExportFile(const std::string& in) {
  // Created with a unique name and owner-only permissions, so the name cannot be taken
  // by someone else between its choice and our write.
  // The folder as the system names it (TMPDIR here), without falling back to another
  // one when it is missing: a company file must land where the importer expects it.
  std::error_code error;
  const std::filesystem::path folder =
      in.empty() ? std::filesystem::temp_directory_path(error) : std::filesystem::u8path(in);
  if (error || !std::filesystem::is_directory(folder, error)) throw TemporaryFileError("Impossibile creare il file temporaneo");
  // The index lists each company file on a line of its own: a line end in the folder's
  // name would cut the path in two and make another index than the one written.
  const std::string folderText = folder.u8string();
  if (folderText.find_first_of("\r\n") != std::string::npos) {
    throw ExtractionRefused("La cartella temporanea \"" + folderText +
                            "\" contiene un a capo nel nome: il file indice non potrebbe elencare i file delle "
                            "aziende. Indicare un'altra cartella temporanea (variabile TMPDIR).");
  }
  wxLogNull quiet;  // the failure is reported once, by our own warning
  const wxString path = wxFileName::CreateTempFileName(wxString::FromUTF8((folder / "MV_").u8string()));
  if (path.empty()) throw TemporaryFileError("Impossibile creare il file temporaneo");
  return path.utf8_string();
}

bool exportCompanies(const std::vector<Company>& companies, const std::string& indexPath, platform::UiPort& ui,
                     const ExportOptions& options) {
  if (companies.size() > kMaxCompanies) {
    throw ExtractionError(ExtractionError::kSubscriptOutOfRange,
                          "Indice non compreso nell'intervallo: più di " + std::to_string(kMaxCompanies) + " aziende");
  }

  for (const Company& company : companies) {
    auto archive = legacy_archive::Archive::open(company.archivePath);
    auto report = runPrechecks(*archive);
    archive->close();
    if (report) {
      ui.precheckReport(reportForCompany(*report, company.code));
      return false;
    }
  }

  // Made before the companies are exported: a destination that cannot take the index
  // is reported before the long part of the run.
  platform::AtomicOutputFile out(indexPath);
  std::vector<exportfile::CompanyExport> index;
  ExportDriver driver(ui, options);
  std::vector<std::string> companyFiles;  // the files of this run, in company order
  for (const Company& company : companies) {
    const std::string companyFile = createCompanyExportFile(options.companyFilesFolder);
    try {
      driver.exportArchive(company.archivePath, companyFile);
    } catch (const ExportPrecheckFailed& refused) {
      // Refused as a failed pre-check refuses: nothing of the run stays behind.
      std::remove(companyFile.c_str());
      for (const std::string& file : companyFiles) std::remove(file.c_str());
      ui.precheckReport(reportForCompany(refused.what(), company.code));
      return false;
    } catch (...) {
      // The empty file this run made for the company: it must not pass for an export.
      std::remove(companyFile.c_str());
      throw;
    }
    companyFiles.push_back(companyFile);
    index.push_back(exportfile::CompanyExport{company.code, companyFile});
  }

  exportfile::writeMultiCompanyIndex(out.stream(), index);
  out.commit();
  return true;
}

}  // namespace extractor
