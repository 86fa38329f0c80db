/*
 * Builds the database connection settings (server, user, password) from the values that
 * KaltroSettings reads.
 */
#include "z-altro/importa_dunvexc/connection_settings.h"

#include "platform/kaltro_settings.h"

namespace importa {

ConnectionSettings ConnectionSettingsFromKaltroStore() {
  platform::KaltroSettings settings;
  return ConnectionSettings{settings.databaseServer(), settings.databaseUser(), settings.databasePassword()};
}

}  // namespace importa
