#include "platform/new_file_name.h"

#include <filesystem>

namespace platform {

bool somethingAt(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(std::filesystem::u8path(path), error);
  // A name that cannot even be looked at (a folder without permission) is not free either.
  if (error && error != std::errc::no_such_file_or_directory) return true;
  return std::filesystem::exists(status);
}

}  // namespace platform
