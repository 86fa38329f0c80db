// Memory the process has freed, handed back to the operating system.
#pragma once

namespace platform {

// Returns what the C library keeps of freed memory to the system where the library
// allows it (glibc's malloc_trim); elsewhere it does nothing. For a long phase that
// ends before another starts in a second thread: that thread takes its memory from an
// arena of its own and would not reuse what the first phase freed.
void returnFreedMemory();

}  // namespace platform
