// The companies of a multi-company installation: the register "Aziende.fdb" (table
// AZIENDE) and one database per company, "Kaltro_" + code + ".fdb" in the Kaltro
// folder. Provisioning removes the registered companies (database file and register
// row) and creates one empty database per listed company from the template backup.
// Each register change is committed at once.
//
// Nothing is lost without the user's word: a registered company that the list does not
// bring back (one created in Kaltro after the switch, or whose legacy folder is gone)
// stops provisioning before anything is touched, and so does a name in the folder that
// a listed company would take and that belongs to no registered company (a file left
// there, or a planted symbolic link). A company database is only ever created under a
// new name, and a company whose database could not be created is never registered.
#pragma once

#include <string>
#include <vector>

#include "platform/ui_port.h"
#include "importer/core/connection_settings.h"

namespace importer {

struct RegisterColumn;

// Why a company code cannot name a database file, or empty when it can. The code goes
// into a file name inside the Kaltro folder: it must not climb out of it (separators,
// ".."), name a drive or a server (":", which Firebird reads as "server:path"), or hold
// control characters.
std::string CompanyCodeProblem(const std::string& code);

// Why provisioning must not start, in the run's words, or "" when it may: a code that
// cannot name a file (registered or listed; a listed one must also pass the extractor's
// own rule), registered companies the list does not bring back (named, all of them),
// listed codes that ListedCodesProblem refuses, a name in the folder that a listed
// company would take and no registered company owns. kaltroFolder ends with a separator.
// reason, when given, tells a code problem from a company or file the run would lose.
enum class ProvisioningRefusal { None, CompanyCode, CompanyAtRisk };
std::string ProvisioningProblem(const std::vector<std::string>& listed, const std::vector<std::string>& registered,
                                const std::string& kaltroFolder, const RegisterColumn& column,
                                ProvisioningRefusal* reason = nullptr);

class CompanyProvisioning {
 public:
  // kaltroFolder ends with a separator.
  CompanyProvisioning(platform::UiPort& ui, ConnectionSettings connection, std::string kaltroFolder);

  // The company database file of a code.
  std::string companyDatabaseFile(const std::string& code) const;

  // Rebuilds the register with exactly these codes, in this order. ProvisioningProblem
  // is checked first: when it refuses, std::runtime_error (Italian message) before any
  // file or row is touched. A restore that fails stops provisioning (the error passes
  // on) before its company is registered.
  void provision(const std::vector<std::string>& codes, const std::string& templateBackup);

  // Creates databaseFile from backupFile through the service manager. Throws
  // std::runtime_error, naming the file, when something is already at that name (a
  // file, a folder or a symbolic link: never replaced nor followed) or the folder is not
  // writable; the name is then left as it was. The restore writes the restore file of
  // databaseFile (platform::KaltroInstallation::restoreFileOf) and gives it the company's
  // name, only if that name is still free, when complete; when it fails, that file is removed and the error passes on.
  void restoreDatabase(const std::string& backupFile, const std::string& databaseFile);

 private:
  platform::UiPort& ui_;
  ConnectionSettings connection_;
  std::string kaltroFolder_;
};

}  // namespace importer
