// Internal to src/platform.
// The calls to the operating system that GrowingFile's readers make, defined once in
// growing_file_posix.cpp and once in growing_file_windows.cpp.
#pragma once

#include <cstddef>
#include <string>

namespace platform::growing_file_calls {

// Opens path for reading while another thread still writes it; -1 where the system or
// the writer's sharing does not allow it (the reader then waits for the complete file).
int openWhileWritten(const std::string& path);
// Reads at most size bytes at the descriptor's position: how many (0 at the bytes
// written so far), or -1 and errno.
long readSome(int fd, char* into, std::size_t size);
void closeFile(int fd);

}  // namespace platform::growing_file_calls
