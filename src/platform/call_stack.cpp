/*
 * Collects up to 64 frames with glibc's backtrace and lists their symbol names one per line;
 * elsewhere returns a fixed notice.
 */
#include "platform/call_stack.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <execinfo.h>
#endif

namespace platform {

std::string callStackListing() {
  std::string listing;
#if defined(__GLIBC__)
  void* frames[64];
  const int count = backtrace(frames, 64);
  char** names = backtrace_symbols(frames, count);
  if (names == nullptr) return "Error while reading the call stack\n";
  for (int i = 0; i < count; ++i) {
    listing += names[i];
    listing += '\n';
  }
  // backtrace_symbols returns one malloc'd block, freed once.
  std::free(names);
#else
  listing = "call stack not available\n";
#endif
  return listing;
}

}  // namespace platform
