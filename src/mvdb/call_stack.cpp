/*
 * Forwards the platform stack listing into the MVDB namespace for error texts.
 */
#include "mvdb/call_stack.h"

#include "platform/call_stack.h"

namespace MVDB {

std::string CallStackListing() { return platform::callStackListing(); }

}  // namespace MVDB
