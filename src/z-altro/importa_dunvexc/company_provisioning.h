// The companies of a multi-company installation: the register "Aziende.fdb" (table
// AZIENDE) and one database per company, "Kaltro_" + code + ".fdb" in the Kaltro
// folder. Provisioning removes every registered company (database file and register
// row) and creates one empty database per listed company from the template backup.
// Destructive and without undo: each register change is committed at once.
#pragma once

#include <string>
#include <vector>

#include "platform/ui_port.h"
#include "z-altro/importa_dunvexc/connection_settings.h"

namespace importa {

// Why a company code cannot name a database file, or empty when it can. The code goes
// into a file name inside the Kaltro folder: it must not climb out of it (separators,
// ".."), name a drive or a server (":", which Firebird reads as "server:path"), or hold
// control characters.
std::string CompanyCodeProblem(const std::string& code);

class CompanyProvisioning {
 public:
  // kaltroFolder ends with a separator.
  CompanyProvisioning(platform::UiPort& ui, ConnectionSettings connection, std::string kaltroFolder);

  // The company database file of a code.
  std::string companyDatabaseFile(const std::string& code) const;

  // Rebuilds the register with exactly these codes, in this order. Every code, listed
  // or registered, is checked first: one that cannot name a file inside the Kaltro
  // folder, and a listed one that ListedCodesProblem refuses (too long, not storable in
  // the register, a duplicate), stops provisioning (std::runtime_error with an Italian
  // message) before any file or row is touched.
  void provision(const std::vector<std::string>& codes, const std::string& templateBackup);

  // Creates databaseFile from backupFile through the service manager. False, after
  // the error box, when the file cannot be created as a new file (folder not writable,
  // or a file of that name already there); the file is then left as it was. The
  // restore writes databaseFile + kRestoreSuffix and renames it when complete; when it
  // fails, that file is removed and the error passes on.
  bool restoreDatabase(const std::string& backupFile, const std::string& databaseFile);

 private:
  platform::UiPort& ui_;
  ConnectionSettings connection_;
  std::string kaltroFolder_;
};

}  // namespace importa
