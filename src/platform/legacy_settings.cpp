#include "platform/legacy_settings.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "platform/kaltro_settings.h"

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

const char kEnvironmentOverride[] = "DUNVEXC_CONFIG_FILE";

}  // namespace

std::string legacySettingsFile() {
  if (const char* file = std::getenv(kEnvironmentOverride); file != nullptr && *file != '\0') {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::u8path(file), error);
    return error ? std::string(file) : absolute.u8string();
  }
  return wxFileConfig::GetLocalFileName(kApplication).utf8_string();
}

LegacySettings readLegacySettings() {
  const char* named = std::getenv(kEnvironmentOverride);
  const bool byEnvironment = named != nullptr && *named != '\0';
  const std::string file = legacySettingsFile();
  const std::string problem = settingsFileProblem(file, byEnvironment);
  if (!problem.empty())
    throw SettingsFileError(problem +
                            (byEnvironment ? std::string(" (indicato da ") + kEnvironmentOverride + ")" : ""));
  return readLegacySettings(file);
}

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
