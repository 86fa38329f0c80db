#include "platform/kaltro_settings.h"

#include <cstdlib>
#include <filesystem>
#include <istream>
#include <type_traits>

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/log.h>

#include "platform/input_file.h"

namespace platform {

namespace {
const char kVendor[] = "Mervo";
const char kApplication[] = "Kaltro";

// The connection settings sit beside the product's own settings; their defaults are the
// values every Kaltro installation is shipped with.
const char kDatabaseGroup[] = "/Database";
}  // namespace

const char* const KaltroSettings::kEnvironmentOverride = "KALTRO_CONFIG_FILE";

std::string settingsFileProblem(const std::string& path, bool mustExist) {
  const std::string named = "Il file delle impostazioni \"" + path + "\" ";
  std::error_code error;
  const std::filesystem::path file = std::filesystem::u8path(path);
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (status.type() == std::filesystem::file_type::not_found) return mustExist ? named + "non esiste" : "";
  if (error) return named + "non si può leggere (" + error.message() + ")";
  if (status.type() == std::filesystem::file_type::directory) return named + "è una cartella, non un file";
  if (status.type() != std::filesystem::file_type::regular)
    return named + "non è un file normale (una pipe o un dispositivo)";
  std::unique_ptr<std::istream> in;
  try {
    in = openInputFile(path);
  } catch (const std::exception&) { return named + "non si può leggere (permesso negato)"; }
  // The form wxFileConfig reads without complaint: blank lines, comments, "[group]"
  // and "key=value". Anything else it would skip with a warning of its own, and the
  // settings the user meant would silently not apply.
  std::string line;
  long number = 0;
  while (std::getline(*in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t start = line.find_first_not_of(" \t");
    const std::string text = start == std::string::npos ? std::string() : line.substr(start);
    bool good = true;
    if (text.find('\0') != std::string::npos) good = false;
    else if (text.empty() || text[0] == ';' || text[0] == '#') good = true;
    else if (text[0] == '[') {
      const std::size_t close = text.find(']');
      const std::size_t after = close == std::string::npos ? close : text.find_first_not_of(" \t", close + 1);
      good = close != std::string::npos && (after == std::string::npos || text[after] == ';' || text[after] == '#');
    } else good = text.find('=') != std::string::npos && text[0] != '=';
    if (!good)
      return named + "non è valido: riga " + std::to_string(number) +
             " non è né un gruppo \"[...]\" né un'impostazione \"nome=valore\"";
  }
  if (in->bad()) return named + "non si può leggere";
  return "";
}

KaltroSettings::KaltroSettings() {
  const char* file = std::getenv(kEnvironmentOverride);
  // The toolkit's own warnings and assertions are not for the user: every problem of the
  // file is found and told here first.
  wxLogNull quiet;
  if (file != nullptr && *file != '\0') {
    // Relative to the current folder, as any file name typed by the user (the toolkit
    // would take it relative to the home folder).
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::u8path(file), error);
    location_ = error ? std::string(file) : absolute.u8string();
    const std::string problem = settingsFileProblem(location_, true);
    if (!problem.empty()) throw SettingsFileError(problem + " (indicato da " + kEnvironmentOverride + ")");
    auto config = std::make_unique<wxFileConfig>(kApplication, kVendor, wxString::FromUTF8(location_), wxString(),
                                                 wxCONFIG_USE_LOCAL_FILE);
    config->DisableAutoSave();
    config_ = std::move(config);
  } else {
    // The toolkit's store is a file everywhere but on Windows (the registry there): when
    // it is one, that file is checked as a named one is.
    if constexpr (std::is_same_v<wxConfig, wxFileConfig>) {
      location_ = wxFileConfig::GetLocalFileName(kApplication).ToStdString(wxConvUTF8);
      const std::string problem = settingsFileProblem(location_, false);
      if (!problem.empty()) throw SettingsFileError(problem);
    }
    config_ = std::make_unique<wxConfig>(kApplication, kVendor);
  }
}

KaltroSettings::~KaltroSettings() = default;

std::string KaltroSettings::read(const char* group, const char* key, const char* fallback) const {
  wxLogNull quiet;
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
