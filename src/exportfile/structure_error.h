// The export file does not have the shape the importer expects at this point: a
// section header line that is not the expected section name. The importer shows
// "Errore nella struttura del file da importare: " + expectedSection(), rolls the open
// transaction back and ends with exit code 3.
#pragma once

#include <stdexcept>
#include <string>

namespace exportfile {

class StructureError : public std::runtime_error {
 public:
  StructureError(std::string expectedSection, std::string foundLine)
      : std::runtime_error("Errore nella struttura del file da importare: " + expectedSection),
        expected_(std::move(expectedSection)),
        found_(std::move(foundLine)) {}

  // The section name the reader was asked for.
  const std::string& expectedSection() const { return expected_; }
  // What the file held instead (for diagnostics only; not part of the user message).
  const std::string& foundLine() const { return found_; }

 private:
  std::string expected_;
  std::string found_;
};

}  // namespace exportfile
