// A private copy of a Kaltro database, for the check and the reconciliation, which only
// read the user's Kaltro folder: attaching a database, even for reading, rewrites its
// header and inventory pages, and a read-only folder (or file) cannot be attached at all.
// The copy holds the same bytes in a new file only its owner may read and write, so that
// the engine of this process can attach it whatever the original's mode.
#pragma once

#include <stdexcept>
#include <string>

namespace migration_check {

// The copy could not be made; what() is an Italian sentence that names the database (and
// says "Disco pieno" when the space ran out).
class PrivateCopyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Copies the database file to copyFile (which must not exist yet in a private folder).
void CopyDatabasePrivately(const std::string& databaseFile, const std::string& copyFile);

}  // namespace migration_check
