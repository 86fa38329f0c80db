// The one exception type of the legacy archive engine. Its message is a complete Italian
// sentence fit for a message box; kind() lets callers tell a missing file from a refused
// query without parsing text.
#pragma once

#include <stdexcept>
#include <string>

namespace legacy_archive {

class ArchiveError : public std::runtime_error {
 public:
  enum class Kind {
    Missing,        // the file does not exist or cannot be read
    Locked,         // another program (or another open of ours) holds the archive
    NotAnArchive,   // not an Access file, or damaged beyond reading
    QueryRefused,   // SQL the engine cannot run: unknown table or column, syntax
    NoSuchField,    // field name not in the result
    Misuse,         // a recordset used past its end, after close, and the like
    Protected,      // encrypted, or protected by a database password
    UnreadableColumn,  // a query reads a column of a type the engine cannot decode
  };

  ArchiveError(Kind kind, const std::string& message)
      : std::runtime_error(message), kind_(kind) {}

  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

}  // namespace legacy_archive
