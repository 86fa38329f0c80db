// What the commands share in reading their command line: positional arguments and the
// options each command knows, the Kaltro folder's template, the exit code a predicted
// end of the migration stands for.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "migration_check/check/preflight_check.h"

namespace cli {

struct ParsedArguments {
  std::vector<std::string> positional;
  std::set<std::string> options;  // the known options given

  bool has(const std::string& option) const { return options.count(option) != 0; }
};

// Splits args into positional arguments and options. An argument starting with "--" that
// is not one of knownOptions is refused: false, after naming it on stderr.
bool ParseArguments(const std::vector<std::string>& args, const std::vector<std::string>& knownOptions,
                    ParsedArguments& parsed);

// Why the Kaltro settings (KALTRO_CONFIG_FILE, or the user's own file) cannot be used,
// naming the file; "" when they can. The commands that reach the Kaltro databases ask
// first and end with exit code 3, before anything is read or written.
std::string KaltroSettingsProblem();

// The exit code of run for the end the pre-flight check predicts (0, 3 or 4).
int PredictedExitCode(migration_check::PredictedEnd end);

}  // namespace cli
