#include "platform/scratch_folder_system.h"

#include <vector>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::system_calls {

std::string makePrivateFolder(const std::filesystem::path& base, const std::string& prefix) {
  const std::string pattern = (base / (prefix + "XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) return "";
  chmod(buffer.data(), 0700);  // mkdtemp already does; state it rather than trust the umask
  return std::string(buffer.data());
}

std::string ownLockFile(const std::filesystem::directory_entry& entry, const char* lockFileName) {
  // Our own real folder, with our own lock file in it.
  struct stat folder {};
  struct stat lock {};
  const std::string lockFile = (entry.path() / lockFileName).string();
  if (::lstat(entry.path().c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode) || folder.st_uid != ::getuid())
    return "";
  if (::lstat(lockFile.c_str(), &lock) != 0 || !S_ISREG(lock.st_mode) || lock.st_uid != ::getuid()) return "";
  return lockFile;
}

}  // namespace platform::system_calls
