// A listing of the calling thread's stack, for error texts that ask for one (the
// database layer's switch that appends it is off unless someone turns it on).
#pragma once

#include <string>

namespace platform {

// One line per frame, as the host's backtrace facility names them.
std::string callStackListing();

}  // namespace platform
