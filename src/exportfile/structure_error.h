// The export file does not have the shape the importer expects at this point: a
// section header line that is not the expected section name, a file that ends while a
// section still expects lines, a line longer than any export file holds, or a value the
// run cannot go on with. The importer shows what() in the error box ("Errore nella
// struttura del file da importare: " followed by the expected section name for a header,
// by the cause otherwise), rolls the open transaction back and ends with exit code 3.
#pragma once

#include <stdexcept>
#include <string>

namespace exportfile {

inline constexpr const char kStructureErrorPrefix[] = "Errore nella struttura del file da importare: ";

class StructureError : public std::runtime_error {
 public:
  enum class Kind {
    WrongHeader,  // a header line that is not the expected section name
    Truncated,    // the data ended while a section (or the file header) expected lines
    LineTooLong,  // a line longer than any export file holds
    Value,        // a value the run cannot go on with
    WrongCount,   // a count line that disagrees with the records of its section
  };

  StructureError(std::string expectedSection, std::string foundLine)
      : std::runtime_error(kStructureErrorPrefix + expectedSection),
        kind_(Kind::WrongHeader),
        expected_(std::move(expectedSection)),
        found_(std::move(foundLine)) {}

  // A structure error found in a value rather than in a header line (a document-type
  // code the importer cannot convert, a decimal VAT progressive): it ends the run the
  // same way, and the message is shown exactly as given.
  static StructureError withMessage(const std::string& message) {
    return StructureError(Kind::Value, std::string(), message);
  }

  // A structure error of the file as a whole, met while reading section (empty: the
  // two header lines); the message is the prefix followed by cause.
  static StructureError ofFile(Kind kind, const std::string& section, const std::string& cause) {
    return StructureError(kind, section, kStructureErrorPrefix + cause);
  }

  Kind kind() const { return kind_; }
  // The section name the reader was asked for (for Truncated and LineTooLong the section
  // being read); empty for withMessage errors and in the file header.
  const std::string& expectedSection() const { return expected_; }
  // What the file held instead (for diagnostics only; not part of the user message).
  const std::string& foundLine() const { return found_; }

 private:
  StructureError(Kind kind, std::string section, const std::string& message)
      : std::runtime_error(message), kind_(kind), expected_(std::move(section)) {}

  Kind kind_;
  std::string expected_;
  std::string found_;
};

}  // namespace exportfile
