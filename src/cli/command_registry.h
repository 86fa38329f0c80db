// Sub-commands of migra_dunvex. Each command_*.cpp registers one with a static
// CommandRegistration, so adding a command touches no other file.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace cli {

// Exit codes other people's scripts rely on. kRowCheckFailed: the import ran to its end
// and committed, but a section wrote a different number of rows than its file held.
enum ExitCode { kSuccess = 0, kUsage = 2, kImportAborted = 3, kExtractionFailed = 4, kRowCheckFailed = 5 };

struct Command {
  std::string usage;  // one line, shown by "migra_dunvex" without arguments
  // Arguments after the command name; returns the process exit code.
  std::function<int(const std::vector<std::string>& args)> run;
};

std::map<std::string, Command>& commands();

struct CommandRegistration {
  CommandRegistration(const std::string& name, Command command) {
    commands()[name] = std::move(command);
  }
};

}  // namespace cli
