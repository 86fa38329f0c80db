// Errors of the Firebird client. SQLException carries what the engine said (its status
// vector, formatted, and the first error code); LogicException reports misuse of this client
// (a column that does not exist, a missing parameter, an incompatible read).
#ifndef FBCLIENT_EXCEPTIONS_H_
#define FBCLIENT_EXCEPTIONS_H_

#include <stdexcept>
#include <string>

namespace fbclient {

class Exception : public std::exception {
 public:
  // origin: the client operation that failed, e.g. "Statement::Execute".
  Exception(std::string kind, std::string origin, std::string message);
  const char* what() const noexcept override { return full_text_.c_str(); }
  const std::string& Origin() const { return origin_; }

 protected:
  void Compose(const std::string& extra);

 private:
  std::string kind_;
  std::string origin_;
  std::string message_;
  std::string full_text_;
};

class SQLException : public Exception {
 public:
  SQLException(std::string origin, std::string message, long engine_code, int sql_code,
               std::string engine_message);
  long EngineCode() const { return engine_code_; }
  int SqlCode() const { return sql_code_; }
  const std::string& EngineMessage() const { return engine_message_; }
  // The operating system's error number the engine met (a full disk: ENOSPC), 0 when
  // the engine named none; and the file of its I/O error, empty when it named none.
  int SystemError() const { return system_error_; }
  const std::string& IoFile() const { return io_file_; }
  void SetSystemError(int system_error, std::string io_file) {
    system_error_ = system_error;
    io_file_ = std::move(io_file);
  }

 private:
  long engine_code_;
  int sql_code_;
  std::string engine_message_;
  int system_error_ = 0;
  std::string io_file_;
};

class LogicException : public Exception {
 public:
  LogicException(std::string origin, std::string message);
};

}  // namespace fbclient

#endif  // FBCLIENT_EXCEPTIONS_H_
