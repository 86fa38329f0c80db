// migra_dunvex restore KALTRO_DIR
// Puts the Kaltro folder back as it was before the last run or import into it, from the
// copy that run took before its first write (importer/core/restore_copy.h):
// every database byte for byte, the company databases the run created deleted. Nothing
// is changed when there is no copy, when the copy differs from its list, or while a run
// holds the folder. Exit 0 when restored, 3 when refused or interrupted, 2 on wrong usage.
#include <cstdio>
#include <iostream>

#include "cli/command_arguments.h"
#include "cli/command_registry.h"
#include "platform/program_paths.h"
#include "importer/core/restore_copy.h"

namespace cli {
namespace {

const char kUsageLine[] = "restore CARTELLA_KALTRO";

int Restore(const std::vector<std::string>& args) {
  ParsedArguments given;
  if (!ParseArguments(args, {}, given) || given.positional.size() != 1) {
    std::cerr << "Uso: migra_dunvex " << kUsageLine << "\n";
    return kUsage;
  }
  const std::string kaltroFolder = platform::withTrailingSeparator(given.positional[0]);
  importer::RestoreResult result;
  try {
    result = importer::RestoreKaltroFolder(kaltroFolder);
  } catch (const importer::RestoreCopyError& error) {
    std::cerr << error.what() << "\n";
    return kImportAborted;
  }
  std::printf("Ripristino di %s dalla copia presa prima della migrazione il %s (%s)\n", kaltroFolder.c_str(),
              result.takenAt.c_str(), result.copyFolder.c_str());
  for (const std::string& name : result.restored) std::printf("  rimesso com'era: %s\n", name.c_str());
  for (const std::string& name : result.removed)
    std::printf("  eliminato (creato dalla migrazione): %s\n", name.c_str());
  std::printf("Gli archivi Kaltro sono di nuovo com'erano prima della migrazione.\n");
  std::fflush(stdout);
  return kSuccess;
}

const CommandRegistration registration("restore", Command{kUsageLine, Restore});

}  // namespace
}  // namespace cli
