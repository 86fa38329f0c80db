#include "migration_check/check/target_checks.h"

#include <filesystem>

#include <wx/filefn.h>

#include "migration_check/common/private_copy.h"
#include "mvdb/database_firebird.h"
#include "mvdb/recordset.h"
#include "mvdb/variant.h"
#include "platform/program_paths.h"
#include "importer/core/company_codes.h"
#include "importer/core/company_provisioning.h"
#include "importer/core/connection_settings.h"
#include "importer/core/installation.h"

namespace migration_check {

std::string targetMissingProblem(const std::string& kaltroFolder) {
  const std::string folder = platform::withTrailingSeparator(kaltroFolder);
  if (importer::IsMultiCompanyInstallation(folder)) return "";
  if (wxFileExists(wxString::FromUTF8(folder + "Kaltro.fdb"))) return "";
  return "Archivi non trovati nella cartella specificata";
}

std::string companyCodesProblem(const std::string& kaltroFolder, const std::vector<std::string>& codes,
                                const std::string& scratchFolder, bool* atRisk) {
  namespace fs = std::filesystem;
  const std::string folder = platform::withTrailingSeparator(kaltroFolder);
  const std::string copy = platform::withTrailingSeparator(scratchFolder) + "registro.fdb";
  // The bytes only: the user's register may be read-only, the copy must be writable.
  fs::remove(fs::u8path(copy));
  CopyDatabasePrivately(folder + "Aziende.fdb", copy);

  const importer::ConnectionSettings connection = importer::ConnectionSettingsFromKaltroStore();
  std::shared_ptr<MVDB::DatabaseBase> registerDb =
      MVDB::CreateFirebirdDatabase(connection.server, copy, connection.user, connection.password, "UTF8");
  registerDb->Connect();
  std::vector<std::string> registered;
  {
    std::shared_ptr<MVDB::RecordsetBase> scan = registerDb->CreateRecordset(MVDB::FO_RO);
    scan->Open("SELECT NOME_AZIENDA FROM AZIENDE", "", "");
    for (; !scan->IsEOF(); scan->MoveNext()) registered.push_back(scan->Field("NOME_AZIENDA").AsString());
    scan->Close();
  }
  const importer::RegisterColumn column = importer::ReadRegisterColumn(*registerDb);
  registerDb->Disconnect();
  fs::remove(fs::u8path(copy));

  // The same check, and texts, as the run's provisioning.
  importer::ProvisioningRefusal reason = importer::ProvisioningRefusal::None;
  std::string problem = importer::ProvisioningProblem(codes, registered, folder, column, &reason);
  if (atRisk) *atRisk = reason == importer::ProvisioningRefusal::CompanyAtRisk;
  return problem;
}

}  // namespace migration_check
