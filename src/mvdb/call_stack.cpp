#include "mvdb/call_stack.h"

#include <execinfo.h>

#include <cstdlib>

namespace MVDB {

std::string CallStackListing() {
  void* frames[64];
  int count = backtrace(frames, 64);
  char** symbols = backtrace_symbols(frames, count);
  if (symbols == nullptr) return "Error while reading the call stack\n";
  std::string listing;
  for (int i = 0; i < count; ++i) {
    listing += symbols[i];
    listing += '\n';
  }
  std::free(symbols);
  return listing;
}

}  // namespace MVDB
