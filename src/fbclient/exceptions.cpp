#include "fbclient/exceptions.h"

#include <utility>

namespace fbclient {

Exception::Exception(std::string kind, std::string origin, std::string message)
    : kind_(std::move(kind)), origin_(std::move(origin)), message_(std::move(message)) {
  Compose("");
}

namespace {

// what() is read as a C string: a NUL byte (one in a text value of the statement, for
// instance) would end the text there and hide the engine's message after it. Each is
// written as a visible mark instead.
std::string WithVisibleNulBytes(std::string text) {
  for (std::size_t at; (at = text.find('\0')) != std::string::npos;) text.replace(at, 1, "<NUL>");
  return text;
}

}  // namespace

void Exception::Compose(const std::string& extra) {
  full_text_ = WithVisibleNulBytes("*** fbclient::" + kind_ + " ***\nContext: " + origin_ + "\nMessage: " +
                                   message_ + "\n" + extra);
}

SQLException::SQLException(std::string origin, std::string message, long engine_code,
                           int sql_code, std::string engine_message)
    : Exception("SQLException", std::move(origin), std::move(message)),
      engine_code_(engine_code),
      sql_code_(sql_code),
      engine_message_(std::move(engine_message)) {
  Compose("\nSQL Code       : " + std::to_string(sql_code_) +
          "\nEngine Code    : " + std::to_string(engine_code_) + "\nEngine Message :\n" +
          engine_message_);
}

LogicException::LogicException(std::string origin, std::string message)
    : Exception("LogicException", std::move(origin), std::move(message)) {}

}  // namespace fbclient
