#include "platform/stdout_diversion.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string>

namespace platform {
namespace {

std::mutex diversionMutex;
int depth = 0;
int savedStdout = -1;  // the real fd 1, or -1 when the process started with fd 1 closed

[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string("Impossibile deviare lo standard output (") + what + ": " +
                           std::strerror(errno) + ")");
}

// Points fd 1 at standard error, or at /dev/null when fd 2 is unusable.
bool pointStdoutAtStderr() {
  if (::dup2(STDERR_FILENO, STDOUT_FILENO) >= 0) return true;
  int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (devNull < 0) return false;
  bool moved = ::dup2(devNull, STDOUT_FILENO) >= 0;
  ::close(devNull);
  return moved;
}

}  // namespace

StdoutDiversion::StdoutDiversion() {
  std::lock_guard<std::mutex> lock(diversionMutex);
  if (depth++ > 0) return;
  // Pending output belongs to the real standard output: push it there first.
  std::cout.flush();
  std::fflush(stdout);
  savedStdout = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (savedStdout < 0 && errno != EBADF) {
    --depth;
    fail("dup");
  }
  if (!pointStdoutAtStderr()) {
    if (savedStdout >= 0) ::close(savedStdout);
    savedStdout = -1;
    --depth;
    fail("dup2");
  }
}

StdoutDiversion::~StdoutDiversion() {
  std::lock_guard<std::mutex> lock(diversionMutex);
  if (--depth > 0) return;
  // The library's buffered lines still sit in stdout's buffer: they must leave through
  // the diverted descriptor, not after the restore.
  std::fflush(stdout);
  if (savedStdout >= 0) {
    ::dup2(savedStdout, STDOUT_FILENO);
    ::close(savedStdout);
    savedStdout = -1;
  } else {
    // fd 1 was closed when the diversion began: close it again, so that a file opened
    // later cannot take descriptor 1 and receive what is meant for standard output.
    ::close(STDOUT_FILENO);
  }
}

}  // namespace platform
