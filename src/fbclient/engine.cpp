#include "fbclient/engine.h"

#include <ibase.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "fbclient/exceptions.h"
#include "fbclient/file_name_encoding.h"

namespace fbclient {
namespace engine {

// File names reach the client as UTF-8 (flagged so in every attachment); the host is
// made ready for them before the first call into the client.
Firebird::IMaster* Master() {
  static Firebird::IMaster* master = [] {
    PrepareUtf8FileNames();
    return Firebird::fb_get_master_interface();
  }();
  return master;
}

Firebird::IUtil* Util() {
  static Firebird::IUtil* util = Master()->getUtilInterface();
  return util;
}

Firebird::IProvider* Provider() {
  static Firebird::IProvider* provider = Master()->getDispatcher();
  return provider;
}

Status::Status() : wrapper_(Master()->getStatus()) {}

Status::~Status() { wrapper_.dispose(); }

QuietStatus::QuietStatus() : wrapper_(Master()->getStatus()) {}

QuietStatus::~QuietStatus() { wrapper_.dispose(); }

void Raise(const Firebird::FbException& e, const std::string& origin,
           const std::string& message) {
  Firebird::IStatus* status = e.getStatus();
  const ISC_STATUS* vector = status->getErrors();
  long code = 0;
  if (vector != nullptr && vector[0] == isc_arg_gds) code = static_cast<long>(vector[1]);
  int sql_code = vector != nullptr ? static_cast<int>(isc_sqlcode(vector)) : 0;
  std::vector<char> text(4096);
  const unsigned length = Util()->formatStatus(text.data(), static_cast<unsigned>(text.size() - 1), status);
  // The length the engine wrote, not the text up to its first NUL: a value quoted in the
  // message (a key that repeats) may hold one.
  const std::size_t written = std::min<std::size_t>(std::max<std::size_t>(length, std::strlen(text.data())),
                                                    text.size() - 1);
  SQLException error(origin, message, code, sql_code, std::string(text.data(), written));
  // The system's error number and the file of an I/O error, for the callers that tell a
  // full disk from other failures.
  int system_error = 0;
  std::string io_file;
  int strings_after_io_error = -1;  // counts the arguments of isc_io_error: operation, file
  for (const ISC_STATUS* at = vector; at != nullptr && *at != isc_arg_end;) {
    const ISC_STATUS kind = at[0];
    if (kind == isc_arg_cstring) {
      if (strings_after_io_error >= 0 && ++strings_after_io_error == 2 && io_file.empty())
        io_file.assign(reinterpret_cast<const char*>(at[2]), static_cast<std::size_t>(at[1]));
      at += 3;
      continue;
    }
    if (kind == isc_arg_gds) strings_after_io_error = at[1] == isc_io_error ? 0 : -1;
    if (kind == isc_arg_string && strings_after_io_error >= 0 && ++strings_after_io_error == 2 && io_file.empty())
      io_file = reinterpret_cast<const char*>(at[1]);
    if (kind == isc_arg_unix && system_error == 0) system_error = static_cast<int>(at[1]);
    at += 2;
  }
  error.SetSystemError(system_error, io_file);
  throw error;
}

}  // namespace engine
}  // namespace fbclient
