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

// The settings file in use: DUNVEXC_CONFIG_FILE when set, else the user's own file.
std::string legacySettingsFile();

// Reads the settings; a missing file or key gives the defaults above.
LegacySettings readLegacySettings();
LegacySettings readLegacySettings(const std::string& file);

}  // namespace platform
