#include "platform/new_file_name.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace platform {

NewNameOutcome renameToNewName(const std::string& from, const std::string& to, std::string& reason) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return NewNameOutcome::Renamed;
  if (errno == EEXIST) return NewNameOutcome::NameTaken;
  if (errno == EINVAL || errno == ENOSYS) {
    // A file system without the flag: a hard link is made only under a free name.
    if (::link(from.c_str(), to.c_str()) == 0) {
      ::unlink(from.c_str());
      return NewNameOutcome::Renamed;
    }
    if (errno == EEXIST) return NewNameOutcome::NameTaken;
  }
  reason = std::strerror(errno);
  return NewNameOutcome::Failed;
}

}  // namespace platform
