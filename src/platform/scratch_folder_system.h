// Internal to src/platform.
// The calls to the operating system that scratch folders need, defined once in
// scratch_folder_posix.cpp and once in scratch_folder_windows.cpp.
#pragma once

#include <filesystem>
#include <string>

namespace platform::system_calls {

// Makes a new folder inside base, named prefix and a unique ending, that only this user
// can enter. Its path without a trailing separator, or "" when it cannot be made.
std::string makePrivateFolder(const std::filesystem::path& base, const std::string& prefix);

// The lock file lockFileName inside entry when entry is a folder of this user (not a
// symbolic link) and the lock file a regular file of this user; "" otherwise.
std::string ownLockFile(const std::filesystem::directory_entry& entry, const char* lockFileName);

}  // namespace platform::system_calls
