/*
 * Opens input files on Windows through std::ifstream, with the UTF-8 path converted by u8path; a
 * failed open throws without a reason, and fileRefusal reports none.
 */
#include "platform/input_file.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace platform {

std::unique_ptr<std::istream> openInputFile(const std::string& path) {
  auto in = std::make_unique<std::ifstream>(std::filesystem::u8path(path), std::ios::binary);
  if (!*in) throw std::runtime_error("Impossibile aprire il file " + path);
  return in;
}

std::string fileRefusal(const std::string&) { return {}; }

}  // namespace platform
