// Sub-commands of migra_dunvex. Each command_*.cpp registers one with a static
// CommandRegistration, so adding a command touches no other file. The commands are
// linked into the program itself, not taken from a static library, so the linker keeps
// those registrations (the section registries of the libraries are filled through
// generated calls instead: add_section_registration in cmake/ProjectHelpers.cmake).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "exportfile/registry.h"

namespace cli {

// Exit codes other people's scripts rely on. kRowCheckFailed: the import ran to its end
// and committed, but a section wrote a different number of rows than its file held.
enum ExitCode { kSuccess = 0, kUsage = 2, kImportAborted = 3, kExtractionFailed = 4, kRowCheckFailed = 5 };

struct Command {
  std::string usage;  // one line, shown by "migra_dunvex" without arguments
  // Arguments after the command name; returns the process exit code.
  std::function<int(const std::vector<std::string>& args)> run;
};

// Every command, by name.
exportfile::Registry<Command>& commands();

struct CommandRegistration {
  CommandRegistration(const std::string& name, Command command) { commands().add(name, std::move(command)); }
};

}  // namespace cli
