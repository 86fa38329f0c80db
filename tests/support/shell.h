// Running commands through the shell from a test: quoting and the output of a command.
#pragma once

#include <string>

namespace test_support {

// text in single quotes, for sh (a single quote inside becomes '\'').
std::string shellQuoted(const std::string& text);

// Runs command with sh and reads everything it writes on stdout into *out (when given).
// Returns its exit code, or -1 when it could not be started or did not exit normally.
int runCommand(const std::string& command, std::string* out = nullptr);

// What command writes on stdout, without its trailing line ends.
std::string commandOutput(const std::string& command);

}  // namespace test_support
