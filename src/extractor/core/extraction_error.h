// How the extractor reports an error it did not expect: one message with a number and a
// description, the numbers those of the legacy runtime and database engine (6 overflow,
// 9 subscript out of range, 61 disk full, 75 path/file access, 3xxx archive errors) so that support staff recognise them.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace extractor {

class ExtractionError : public std::runtime_error {
 public:
  static constexpr int kOverflow = 6;
  static constexpr int kSubscriptOutOfRange = 9;
  static constexpr int kDiskFull = 61;
  static constexpr int kFileAccess = 75;

  ExtractionError(int number, const std::string& description)
      : std::runtime_error(description), number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};

// The temporary file of a company export could not be made: the front end shows
// "Impossibile creare il file temporaneo" and ends the program.
class TemporaryFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The run was refused before anything was opened for writing (an output path that is
// an archive, a company folder whose name cannot be exported, names equal but for
// case). what() is the warning the front end shows; the window stays open as for a
// missing folder, migra_dunvex ends with exit code 4.
class ExtractionRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The export met a value the file cannot carry (a memo holding a line equal to the
// end-of-memo marker) and refuses the archive as a failed pre-check does: what() is the
// report for the user, and nothing is put at the output path. runExtraction shows it
// through UiPort::precheckReport and returns ExtractionOutcome::PrecheckFailed.
class ExportPrecheckFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Number and description of any exception that left an export.
struct ErrorDescription {
  int number;
  std::string description;
};
ErrorDescription describeError(std::exception_ptr error);

// "Si è verificato un errore imprevisto n. <number> descrizione dell'errore:\n\n<description>"
std::string unexpectedErrorMessage(const ErrorDescription& error);
// The same for an exception that left an export (describeError, then the message).
std::string unexpectedErrorMessage(std::exception_ptr error);

}  // namespace extractor
