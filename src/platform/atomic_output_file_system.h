// Internal to src/platform.
// The few calls to the operating system that AtomicOutputFile makes, defined once in
// atomic_output_file_posix.cpp and once in atomic_output_file_windows.cpp. Failures
// come back as the C library's error codes (errno), which the shared code puts into
// the user's words.
#pragma once

#include <cstddef>
#include <string>

namespace platform::system_calls {

// Creates "<prefix><random>" exclusively, readable and writable by its owner alone, never
// through an existing name or link; name gets its path. Returns the descriptor (-1 and
// errno on failure).
int createExclusive(const std::string& prefix, std::string& name);
// Writes at most size bytes; how many were written, or -1 and errno.
long writeSome(int fd, const char* data, std::size_t size);
// 0, or -1 and errno.
int syncFile(int fd);
// Opens path for reading; the descriptor, or -1 and errno.
int openForReading(const std::string& path);
// Copies at most size bytes from the position of `from` to that of `to`: how many (0 at
// the end of `from`), or -1 and errno (a failed read of `from` sets *readFailed).
long copySome(int from, int to, std::size_t size, bool* readFailed);
int closeFile(int fd);
// Renames from over to in one step (to replaced when it exists); 0, or -1 and errno.
int replaceFile(const std::string& from, const std::string& to);
void removeFile(const std::string& name);
// Makes a rename in folder survive a crash, where the system needs to be told.
void syncFolder(const std::string& folder);
// True when path is a directory itself (a symbolic link is not followed).
bool isDirectory(const std::string& path);
// True for a character that ends a folder in a path.
bool isSeparator(char c);

}  // namespace platform::system_calls
