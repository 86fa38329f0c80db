/*
 * Builds ConnectionSettings from a fresh platform::KaltroSettings, taking server, user and
 * password in field order.
 */
#include "importer/core/connection_settings.h"

#include "platform/kaltro_settings.h"

namespace importer {

ConnectionSettings ConnectionSettingsFromKaltroStore() {
  platform::KaltroSettings settings;
  return ConnectionSettings{settings.databaseServer(), settings.databaseUser(), settings.databasePassword()};
}

}  // namespace importer
