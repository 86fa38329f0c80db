// The Kaltro per-user configuration store (vendor "Mervo", application "Kaltro"): the
// folder of the Kaltro archives and the database connection settings. The importer only
// reads it. On Windows it is the registry branch Software\Mervo\Kaltro; elsewhere the
// toolkit's per-user file.
//
// KALTRO_CONFIG_FILE, when set in the environment, names the file to use instead (tests
// and support sessions point it at a file of their own, never at the user's store); a
// relative name is taken from the current folder. A file that is named and cannot be
// used (missing, unreadable, a folder or a FIFO, not in the settings file's form) is an
// error that names it: the migration never falls back on the embedded engine and the
// default login when the user asked for other settings. The user's own file, when it
// exists, must be usable too; when it does not, the defaults apply.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

class wxConfigBase;

namespace platform {

// A settings file that cannot be used; what() is the Italian sentence that names it.
class SettingsFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Why the settings file at path cannot be read as one, in Italian, or "" when it can:
// missing (only when mustExist), unreadable, not a regular file, or holding a line that
// is neither a group "[...]", a "key=value", a comment nor blank.
std::string settingsFileProblem(const std::string& path, bool mustExist);

class KaltroSettings {
 public:
  // Opens the store. Throws SettingsFileError as said above.
  KaltroSettings();
  ~KaltroSettings();
  KaltroSettings(const KaltroSettings&) = delete;
  KaltroSettings& operator=(const KaltroSettings&) = delete;

  // "Path archivi" under "/Personalizzazione/Generale"; empty when absent.
  std::string archivesFolder() const;

  // Credentials and server of the Kaltro databases. The password is read here and handed
  // to the database layer only: it is never logged, printed or shown.
  std::string databaseUser() const;      // default "MERVO"
  std::string databasePassword() const;  // default "qzrtk"
  std::string databaseServer() const;    // default empty: local access by file path

  // Where the store lives when it is a file (empty for the registry); for diagnostics.
  std::string location() const { return location_; }

  static const char* const kEnvironmentOverride;  // "KALTRO_CONFIG_FILE"

 private:
  std::string read(const char* group, const char* key, const char* fallback) const;

  std::unique_ptr<wxConfigBase> config_;
  std::string location_;
};

}  // namespace platform
