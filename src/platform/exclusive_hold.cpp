// What both platforms share; the hold itself is exclusive_hold_posix.cpp and
// exclusive_hold_windows.cpp.
#include "platform/exclusive_hold.h"

namespace platform {

std::runtime_error ExclusiveHold::HoldError(const std::string& lockFile, const std::string& cause) {
  return std::runtime_error("Impossibile creare il file di blocco " + lockFile + ": " + cause);
}

}  // namespace platform
