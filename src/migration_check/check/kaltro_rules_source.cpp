/*
 * Makes a private database from which the rules are read: the template backup restored for a
 * multi-company source, otherwise a file copy of the single database. It is read through a
 * read-only, no-wait concurrency transaction that is rolled back, and the copy is deleted when the
 * function leaves.
 */
#include "migration_check/check/kaltro_rules_source.h"

#include <filesystem>

#include "fbclient/database.h"
#include "fbclient/transaction.h"
#include "mvdb/database_firebird.h"
#include "importer/core/connection_settings.h"
#include "platform/kaltro_installation.h"

namespace migration_check {

KaltroRules readKaltroRulesPrivately(const RulesSource& source) {
  namespace fs = std::filesystem;
  // The copy lies in a folder only this user may enter: the embedded engine opens it in
  // this process, whatever server the configuration names.
  importer::ConnectionSettings connection = importer::ConnectionSettingsFromKaltroStore();
  connection.server.clear();
  const std::string copy = source.scratchFolder + "regole-kaltro.fdb";
  // A copy left by an earlier run goes first, since copy_file fails when its target exists.
  fs::remove(fs::u8path(copy));
  if (source.multiCompany)
    MVDB::RestoreFirebirdDatabase(source.templateBackup, copy, connection.server, connection.user, connection.password);
  else fs::copy_file(fs::u8path(platform::KaltroInstallation(source.kaltroFolder).singleDatabase()), fs::u8path(copy));

  // Declared before database, so it is destroyed after the connection closes, and the file is
  // deleted even when reading throws.
  struct Removal {
    std::string file;
    ~Removal() {
      std::error_code ignored;
      fs::remove(fs::u8path(file), ignored);
    }
  } removal{copy};
  fbclient::Database database(connection.server, copy, connection.user, connection.password);
  database.Connect();
  KaltroRules rules;
  {
    fbclient::Transaction transaction(database, fbclient::AccessMode::kRead, fbclient::Isolation::kConcurrency,
                                      fbclient::LockResolution::kNoWait);
    rules = readKaltroRules(database, transaction);
    transaction.Rollback();
  }
  database.Disconnect();
  return rules;
}

}  // namespace migration_check
