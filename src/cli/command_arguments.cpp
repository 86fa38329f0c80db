/*
 * Splits a command line into positional arguments and known options, tells whether the Kaltro
 * settings can be loaded by trying to build them, and turns a predicted migration end into one of
 * the shared exit codes.
 */
#include "cli/command_arguments.h"

#include <algorithm>
#include <iostream>

#include "cli/command_registry.h"
#include "platform/kaltro_settings.h"

namespace cli {

bool ParseArguments(const std::vector<std::string>& args, const std::vector<std::string>& knownOptions,
                    ParsedArguments& parsed) {
  for (const std::string& arg : args) {
    // Only a "--" prefix marks an option, so "-" and "-x" are positional; a repeated option counts
    // once in the set.
    if (arg.rfind("--", 0) != 0) {
      parsed.positional.push_back(arg);
    } else if (std::find(knownOptions.begin(), knownOptions.end(), arg) != knownOptions.end()) {
      parsed.options.insert(arg);
    } else {
      std::cerr << "Opzione sconosciuta: " << arg << "\n";
      return false;
    }
  }
  return true;
}

std::string KaltroSettingsProblem() {
  try {
    // Built only to see whether its constructor throws; the thrown message is the answer.
    const platform::KaltroSettings settings;
  } catch (const std::exception& error) { return error.what(); }
  return "";
}

int PredictedExitCode(migration_check::PredictedEnd end) {
  switch (end) {
    case migration_check::PredictedEnd::Completes: return kSuccess;
    case migration_check::PredictedEnd::ImportStops: return kImportAborted;
    case migration_check::PredictedEnd::ExtractionRefused: return kExtractionFailed;
  }
  // Reached only for a value outside the three named ends.
  return kImportAborted;
}

}  // namespace cli
