#include "platform/kaltro_settings.h"

#include <cstdlib>

#include <wx/config.h>
#include <wx/fileconf.h>

namespace platform {

namespace {
const char kVendor[] = "Mervo";
const char kApplication[] = "Kaltro";

// The connection settings sit beside the product's own settings; their defaults are the
// values every Kaltro installation is shipped with.
const char kDatabaseGroup[] = "/Database";
}  // namespace

const char* const KaltroSettings::kEnvironmentOverride = "KALTRO_CONFIG_FILE";

KaltroSettings::KaltroSettings() {
  const char* file = std::getenv(kEnvironmentOverride);
  if (file != nullptr && *file != '\0') {
    location_ = file;
    config_ = std::make_unique<wxFileConfig>(kApplication, kVendor, wxString::FromUTF8(file), wxString(),
                                             wxCONFIG_USE_LOCAL_FILE);
  } else {
    config_ = std::make_unique<wxConfig>(kApplication, kVendor);
#ifndef __WINDOWS__
    location_ = wxFileConfig::GetLocalFileName(kApplication).ToStdString(wxConvUTF8);
#endif
  }
}

KaltroSettings::~KaltroSettings() = default;

std::string KaltroSettings::read(const char* group, const char* key, const char* fallback) const {
  config_->SetPath(group);
  wxString value;
  if (!config_->Read(key, &value)) return fallback;
  return value.ToStdString(wxConvUTF8);
}

std::string KaltroSettings::archivesFolder() const {
  return read("/Personalizzazione/Generale", "Path archivi", "");
}

std::string KaltroSettings::databaseUser() const { return read(kDatabaseGroup, "Utente", "MERVO"); }

std::string KaltroSettings::databasePassword() const { return read(kDatabaseGroup, "Password", "qzrtk"); }

std::string KaltroSettings::databaseServer() const { return read(kDatabaseGroup, "Server", ""); }

}  // namespace platform
