// What the window tests share around their windows: the environment ctest gives them,
// where their pictures go, the small files they write and read, and the windows' titles.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace window_test {

// The titles the window tests find the programs' windows and boxes by.
inline constexpr char kImporterTitle[] = "Importa dati Dunvex contabilit\xC3\xA0";
inline constexpr char kExtractorTitle[] = "Importa dati Dunvex contabilit\xC3\xA0 - prima parte";
inline constexpr char kImporterBoxTitle[] = "Importazione dati Dunvex contabilita'";

inline std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A window's picture: into docs/ with UPDATE_SCREENSHOTS=1 (the README shows those), else
// into the build folder, so that a plain test run leaves the sources as they are.
inline std::string ScreenshotPath(const std::string& name) {
  if (Env("UPDATE_SCREENSHOTS") == "1") return Env("PROJECT_SOURCE_DIR") + "/docs/" + name;
  return Env("PROJECT_BINARY_DIR") + "/" + name;
}

inline void WriteFile(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << bytes;
  chmod(path.c_str(), mode);
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace window_test
