// migra_dunvex: the migration's cores without windows, for automation, CI, support and
// benchmarks.
#include <iostream>
#include <stdexcept>

#include "cli/command_registry.h"
#include "extractor/core/section_writer_registry.h"
#include "platform/file_size_signal.h"
#include "platform/scratch_folder.h"
#include "importer/core/section_registry.h"

namespace cli {
exportfile::Registry<Command>& commands() {
  static exportfile::Registry<Command> registry;
  return registry;
}
}  // namespace cli

int main(int argc, char** argv) {
  // A file-size limit must end a command with its message and exit code, not kill it.
  platform::ignoreFileSizeSignal();
  // A section without its writer or its importer would end an export or an import early
  // and pass for complete: such a build refuses every command.
  try {
    extractor::sectionWriters().requireEverySection();
  } catch (const std::logic_error& e) {
    std::cerr << e.what() << "\n";
    return cli::kExtractionFailed;
  }
  try {
    importer::SectionRegistry::all().requireEverySection();
  } catch (const std::logic_error& e) {
    std::cerr << e.what() << "\n";
    return cli::kImportAborted;
  }
  const cli::Command* command = argc < 2 ? nullptr : cli::commands().find(argv[1]);
  if (command == nullptr) {
    std::cerr << "Uso:\n";
    for (const auto& [name, known] : cli::commands().entries()) std::cerr << "  migra_dunvex " << known.usage << "\n";
    std::cerr << "Codici di uscita: 0 riuscito; 2 uso errato; 3 importazione interrotta; 4 estrazione rifiutata o "
                 "non riuscita; 5 importazione terminata ma una sezione ha scritto un numero di righe diverso dai "
                 "suoi record\n";
    return cli::kUsage;
  }
  // What runs of this user that were killed left in the temporary folder (export files,
  // copies of Kaltro databases) goes before this command makes its own.
  platform::removeAbandonedScratchFolders();
  std::vector<std::string> args(argv + 2, argv + argc);
  return command->run(args);
}
