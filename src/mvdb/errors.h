// Errors of the database layer. Every engine and client error becomes a CDataErrorException;
// calendar range errors are LogicExceptionImpl; misuse of the layer uses the standard
// exception classes with fixed texts.
#ifndef MVDB_ERRORS_H_
#define MVDB_ERRORS_H_

#include <stdexcept>
#include <string>

#include "fbclient/exceptions.h"

namespace MVDB {

enum ErrorKind {
  Generic = 0,
  UniqueKey = 1,
  ForeignKey = 2,
  CheckConstraint = 3,
  UserException = 4,
  Unavailable = 5,
  IoError = 6,
  Login = 7,
};

// The kind the application reacts to, from a Firebird engine error code.
ErrorKind ErrorKindFromEngineCode(long engine_code);

class CDataErrorException : public std::runtime_error {
 public:
  // Text: the client's full text + "\n\nORIGIN: " + the failing client operation.
  explicit CDataErrorException(const fbclient::SQLException& e);
  // Same, then "\n\nADDITIONAL INFO: " + additional when that is not empty; kind Generic.
  CDataErrorException(const fbclient::LogicException& e, const std::string& additional);

  int GetErrorKind() const { return kind_; }
  // As fbclient::SQLException gives them: the system's error number the engine met (0:
  // none) and the file of its I/O error.
  int SystemError() const { return system_error_; }
  const std::string& IoFile() const { return io_file_; }

 private:
  int kind_;
  int system_error_ = 0;
  std::string io_file_;
};

class LogicExceptionImpl : public std::out_of_range {
 public:
  explicit LogicExceptionImpl(const std::string& message) : std::out_of_range(message) {}
};

// Appends the call stack to the message when StackTraceOnErrors is on; off by default and
// never turned on by the importer.
extern bool StackTraceOnErrors;

[[noreturn]] void RaiseError(const std::string& message);

// Runs work, turning the client's exceptions into CDataErrorException; additional is the
// extra text attached to a client logic error.
template <class Work>
auto Translated(Work&& work, const std::string& additional = std::string()) -> decltype(work()) {
  try {
    return work();
  } catch (const fbclient::SQLException& e) {
    throw CDataErrorException(e);
  } catch (const fbclient::LogicException& e) {
    throw CDataErrorException(e, additional);
  }
}

// The same with the extra text made by additional() only when a logic error needs it: for
// work that runs once per value, where building the text each time costs more than the work.
template <class Work, class Text>
auto TranslatedWithText(Work&& work, Text&& additional) -> decltype(work()) {
  try {
    return work();
  } catch (const fbclient::SQLException& e) {
    throw CDataErrorException(e);
  } catch (const fbclient::LogicException& e) {
    throw CDataErrorException(e, additional());
  }
}

}  // namespace MVDB

#endif  // MVDB_ERRORS_H_
