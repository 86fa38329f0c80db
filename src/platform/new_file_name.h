// A finished file put under a name that must be new: nothing that is already there (a
// file, a folder, a symbolic link, even one that points nowhere) is replaced, followed
// or written through. The importer gives a restored company database its name this way,
// so that a name planted in the Kaltro folder can never make it write elsewhere.
#pragma once

#include <string>

namespace platform {

// True when anything is at path, a symbolic link counted as itself (not followed).
bool somethingAt(const std::string& path);

enum class NewNameOutcome {
  Renamed,    // from is now called to
  NameTaken,  // something is at `to`: nothing was changed
  Failed,     // another reason (reason says which): nothing was changed
};

// Renames from to `to` in one step only when nothing is at `to` (both in one folder).
NewNameOutcome renameToNewName(const std::string& from, const std::string& to, std::string& reason);

}  // namespace platform
