#include "platform/legacy_settings.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace platform {

namespace {

const char kApplication[] = "DunvexC";

// The legacy program writes its flags as "S"/"N"; other tools write 1/0 or T/F.
bool isYes(std::string text) {
  text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }),
             text.end());
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text == "S" || text == "SI" || text == "1" || text == "T" || text == "TRUE";
}

}  // namespace

std::string legacySettingsFile() {
  if (const char* file = std::getenv("DUNVEXC_CONFIG_FILE"); file != nullptr && *file != '\0') return file;
  return wxFileConfig::GetLocalFileName(kApplication).utf8_string();
}

LegacySettings readLegacySettings() { return readLegacySettings(legacySettingsFile()); }

LegacySettings readLegacySettings(const std::string& file) {
  LegacySettings settings;
  if (!wxFileName::FileExists(wxString::FromUTF8(file))) return settings;
  // A damaged file reads as far as it can; the window then warns about the folder only.
  wxLogNull quiet;
  // Read-only use: wxFileConfig writes back only when told to, and we never change it.
  wxFileConfig config(kApplication, wxEmptyString, wxString::FromUTF8(file), wxEmptyString,
                      wxCONFIG_USE_LOCAL_FILE);
  config.DisableAutoSave();
  wxString value;
  if (config.Read("/Installazione/Cartella", &value)) settings.installationFolder = value.utf8_string();
  if (config.Read("/Installazione/VenditaAlDettaglio", &value)) settings.retailSalesModule = isYes(value.utf8_string());
  return settings;
}

}  // namespace platform
