// The legacy program's per-user settings: application "DunvexC", section "Installazione".
// On this platform they live in a configuration file in the user's home (~/.DunvexC);
// DUNVEXC_CONFIG_FILE names another file, which is how tests and scripts point the
// extractor at a legacy installation of their own. The migration only reads them.
#pragma once

#include <string>

namespace platform {

struct LegacySettings {
  // "Installazione"/"Cartella": the legacy installation folder; empty when not set.
  std::string installationFolder;
  // "Installazione"/"VenditaAlDettaglio": "S" (also "1", "T") when the copy of Dunvex
  // contabilità has the retail-sales module; the extractor asks the department question
  // only then.
  bool retailSalesModule = false;
};

// The settings file in use: DUNVEXC_CONFIG_FILE when set (a relative name taken from
// the current folder), else the user's own file.
std::string legacySettingsFile();

// Reads the settings file in use. A missing key, or a missing file of the user's own,
// gives the defaults above; a file named by DUNVEXC_CONFIG_FILE that is missing, and any
// settings file that is unreadable, a folder or a FIFO, or not in the settings file's
// form, throws platform::SettingsFileError (kaltro_settings.h) naming it.
LegacySettings readLegacySettings();
// Reads file as it is: a missing file or key gives the defaults above.
LegacySettings readLegacySettings(const std::string& file);

}  // namespace platform
