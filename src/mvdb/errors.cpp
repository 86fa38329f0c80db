/*
 * Maps Firebird engine codes to the application's ErrorKind, builds CDataErrorException texts from
 * the client's exceptions, and raises plain runtime errors with the call stack attached when
 * asked.
 */
#include "mvdb/errors.h"

#include "platform/call_stack.h"

namespace MVDB {

// Read by RaiseError at each call, so changing it affects only errors raised afterwards.
bool StackTraceOnErrors = false;

// Any code not listed falls back to Generic, and both isc_unavailable and isc_network_error give
// Unavailable.
ErrorKind ErrorKindFromEngineCode(long engine_code) {
  switch (engine_code) {
    case 335544665L: return UniqueKey;        // isc_unique_key_violation
    case 335544466L: return ForeignKey;       // isc_foreign_key
    case 335544558L: return CheckConstraint;  // isc_check_constraint
    case 335544517L: return UserException;    // isc_except
    case 335544375L:                          // isc_unavailable
    case 335544721L: return Unavailable;      // isc_network_error
    case 335544344L: return IoError;          // isc_io_error
    case 335544472L: return Login;            // isc_login
    default: return Generic;
  }
}

CDataErrorException::CDataErrorException(const fbclient::SQLException& e)
    : std::runtime_error(std::string(e.what()) + "\n\nORIGIN: " + e.Origin()),
      kind_(ErrorKindFromEngineCode(e.EngineCode())),
      system_error_(e.SystemError()),
      io_file_(e.IoFile()) {}

// Logic errors carry no engine code, so their kind is fixed and the system error and I/O file keep
// their defaults (0 and empty).
CDataErrorException::CDataErrorException(const fbclient::LogicException& e,
                                         const std::string& additional)
    : std::runtime_error(std::string(e.what()) + "\n\nORIGIN: " + e.Origin() +
                         (additional.empty() ? std::string()
                                             : "\n\nADDITIONAL INFO: " + additional)),
      kind_(Generic) {}

// Both paths throw std::runtime_error, never CDataErrorException, so handlers that test the error
// kind do not see these.
void RaiseError(const std::string& message) {
  if (StackTraceOnErrors) throw std::runtime_error(message + "\n\n" + platform::callStackListing());
  throw std::runtime_error(message);
}

}  // namespace MVDB
