// A listing of the calling thread's stack, one line per frame, for error texts.
// Internal to src/mvdb.
#ifndef MVDB_CALL_STACK_H_
#define MVDB_CALL_STACK_H_

#include <string>

namespace MVDB {

std::string CallStackListing();

}  // namespace MVDB

#endif  // MVDB_CALL_STACK_H_
