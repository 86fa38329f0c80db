// The export file does not have the shape the importer expects at this point: a
// section header line that is not the expected section name, or a value the run cannot
// go on with. The importer shows what() in the error box ("Errore nella struttura del
// file da importare: " + expectedSection() for a header), rolls the open transaction
// back and ends with exit code 3.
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

  // A structure error found in a value rather than in a header line (a document-type
  // code the importer cannot convert, a decimal VAT progressive): it ends the run the
  // same way, and the message is shown exactly as given.
  static StructureError withMessage(const std::string& message) {
    return StructureError(WholeMessage{}, message);
  }

  // The section name the reader was asked for; empty for withMessage errors.
  const std::string& expectedSection() const { return expected_; }
  // What the file held instead (for diagnostics only; not part of the user message).
  const std::string& foundLine() const { return found_; }

 private:
  struct WholeMessage {};
  StructureError(WholeMessage, const std::string& message) : std::runtime_error(message) {}

  std::string expected_;
  std::string found_;
};

}  // namespace exportfile
