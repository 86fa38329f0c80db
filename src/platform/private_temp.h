// Temporary file names for the export file. The name is reserved inside a folder that
// only the current user can enter (mode 0700), made once per process, so that nobody
// can slip a file or a link in between the reservation and the extractor's write.
#pragma once

#include <string>

namespace platform {

// The process's private temporary folder (created on first use, with a trailing
// separator). Throws std::runtime_error when it cannot be made.
std::string privateTempFolder();

// Creates a uniquely named empty file with the given name prefix in the private folder,
// deletes it again and returns its full path: the file does not exist on return.
// Throws std::runtime_error when no name can be reserved.
std::string reserveTempFileName(const std::string& prefix);

}  // namespace platform
