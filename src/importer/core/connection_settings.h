// How the importer reaches the Kaltro databases. The values come from the Kaltro
// configuration store (platform::KaltroSettings); the password is never printed.
#pragma once

#include <string>

namespace importer {

struct ConnectionSettings {
  std::string server;    // empty: local access by file path
  std::string user;      // "MERVO" unless configured otherwise
  std::string password;
};

// The settings of the Kaltro configuration store, with their shipped defaults.
ConnectionSettings ConnectionSettingsFromKaltroStore();

}  // namespace importer
