#include "platform/scratch_folder.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

#ifndef _WIN32
#include <stdlib.h>
#include <sys/stat.h>
#endif

#include "platform/host_programs.h"

namespace platform {

ScratchFolder::ScratchFolder(const std::string& prefix) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  const std::string baseText = error ? std::string("la cartella temporanea") : base.u8string();
  if (error) throw std::runtime_error("Impossibile creare la cartella temporanea in " + baseText);
#ifdef _WIN32
  // The per-user temporary folder is already private to the user on Windows.
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const std::filesystem::path candidate = base / (prefix + std::to_string(std::rand()));
    if (std::filesystem::create_directory(candidate, error)) path_ = withTrailingSeparator(candidate.u8string());
  }
  if (path_.empty()) throw std::runtime_error("Impossibile creare la cartella temporanea in " + baseText);
#else
  const std::string pattern = (base / (prefix + "XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("Impossibile creare la cartella temporanea in " + baseText);
  chmod(buffer.data(), 0700);
  path_ = withTrailingSeparator(std::string(buffer.data()));
#endif
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::u8path(path_), ignored);
}

}  // namespace platform
