/*
 * Helpers for running sh commands from tests: shellQuoted builds safe arguments, runCommand
 * captures stdout and the exit code, and commandOutput trims runCommand's output for single-value
 * results.
 */
#include "shell.h"

#include <cstdio>

#include <sys/wait.h>

namespace test_support {

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  // Each quote closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

int runCommand(const std::string& command, std::string* out) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string text;
  char buffer[65536];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  const int status = pclose(pipe);
  if (out) *out = std::move(text);
  // A pclose failure or an end by signal both give -1, so callers cannot tell them apart.
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string commandOutput(const std::string& command) {
  std::string out;
  runCommand(command, &out);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace test_support
