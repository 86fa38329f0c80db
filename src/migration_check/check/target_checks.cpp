/*
 * Answers, before any import, whether the Kaltro folder would be refused. targetMissingProblem
 * defers to the installation's own archive check. companyCodesProblem copies the company register
 * into the scratch folder, reads the registered codes and column through a Firebird connection to
 * the copy, deletes the copy, and hands the codes to the same provisioning check the run uses.
 */
#include "migration_check/check/target_checks.h"

#include <filesystem>

#include "migration_check/common/private_copy.h"
#include "mvdb/database_firebird.h"
#include "platform/program_paths.h"
#include "platform/kaltro_installation.h"
#include "importer/core/company_codes.h"
#include "importer/core/company_provisioning.h"
#include "importer/core/connection_settings.h"

namespace migration_check {

std::string targetMissingProblem(const std::string& kaltroFolder) {
  return platform::KaltroInstallation(kaltroFolder).missingArchivesProblem();
}

std::string companyCodesProblem(const std::string& kaltroFolder, const std::vector<std::string>& codes,
                                const std::string& scratchFolder, bool* atRisk) {
  namespace fs = std::filesystem;
  const platform::KaltroInstallation installation(kaltroFolder);
  const std::string copy = platform::withTrailingSeparator(scratchFolder) + "registro.fdb";
  // The bytes only: the user's register may be read-only, the copy must be writable.
  fs::remove(fs::u8path(copy));
  CopyDatabasePrivately(installation.companyRegister(), copy);

  const importer::ConnectionSettings connection = importer::ConnectionSettingsFromKaltroStore();
  std::shared_ptr<MVDB::DatabaseBase> registerDb =
      MVDB::CreateFirebirdDatabase(connection.server, copy, connection.user, connection.password, "UTF8");
  registerDb->Connect();
  const importer::CompanyRegister registered = importer::ReadCompanyRegister(*registerDb);
  registerDb->Disconnect();
  fs::remove(fs::u8path(copy));

  // The same check, and texts, as the run's provisioning.
  importer::ProvisioningRefusal reason = importer::ProvisioningRefusal::None;
  std::string problem =
      importer::ProvisioningProblem(codes, registered.codes, installation.folder(), registered.column, &reason);
  // The caller may pass null when it does not need to know whether the refusal puts a company at
  // risk.
  if (atRisk) *atRisk = reason == importer::ProvisioningRefusal::CompanyAtRisk;
  return problem;
}

}  // namespace migration_check
