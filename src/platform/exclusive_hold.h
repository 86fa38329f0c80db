// A hold on a file that only one process at a time can have: a lock file beside it,
// locked exclusively by the operating system. Nothing has to be undone after a crash:
// the lock ends with the process that held it, however that process ends.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace platform {

class ExclusiveHold {
 public:
  // Takes the hold named by lockFile (created when missing). Returns nullptr at once,
  // without waiting, when another holder has it (another process, or another hold of
  // this process). Throws std::runtime_error (Italian text) when the lock file cannot be
  // created or locked for another reason.
  static std::unique_ptr<ExclusiveHold> tryTake(const std::string& lockFile);

  // Gives the hold back and removes the lock file.
  ~ExclusiveHold();
  ExclusiveHold(const ExclusiveHold&) = delete;
  ExclusiveHold& operator=(const ExclusiveHold&) = delete;

 private:
  ExclusiveHold(std::string path, std::intptr_t handle) : path_(std::move(path)), handle_(handle) {}
  // The error tryTake throws: the lock file and the cause, in Italian.
  static std::runtime_error HoldError(const std::string& lockFile, const std::string& cause);

  std::string path_;
  std::intptr_t handle_;  // a file descriptor, or a Windows HANDLE
};

// True when name (UTF-8) is short enough to be a file name inside folder.
bool FileNameFits(const std::string& folder, const std::string& name);

}  // namespace platform
