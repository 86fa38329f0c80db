// A single-company run in a process of its own, for the tests that need a second
// process: it stops at the start of a chosen section, either for good (SIGKILL, as a
// killed program or a power cut would) or until its standard input ends (a run in
// progress that another run must find busy).
//
//   importer_run_child DATABASE EXPORT_FILE SECTION kill|pause
//
// "pause" writes one line "fermo" on standard output when it stops. Ends with 0 after a
// complete run, 3 when the run throws.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "test_support.h"  // RecordingUi only: the helper links no test framework
#include "importer/core/import_run.h"
#include "exportfile/section_catalogue.h"
#include "importer/core/section_registry.h"

namespace {

// Every importer of the program, the chosen section's preceded by the stop.
importer::SectionRegistry StoppingRegistry(const std::string& section, const std::string& action) {
  importer::SectionRegistry registry;
  for (const exportfile::catalogue::SectionSpec& spec : exportfile::catalogue::sections()) {
    const std::string& name = spec.name;
    const importer::SectionImporter* real = importer::SectionRegistry::all().find(name);
    if (real == nullptr) continue;
    if (name != section) {
      registry.add(name, *real);
      continue;
    }
    registry.add(name, [real, action](importer::SectionContext& context) {
      if (action == "kill") raise(SIGKILL);
      std::cout << "fermo" << std::endl;
      std::string ignored;
      while (std::getline(std::cin, ignored)) {
      }
      (*real)(context);
    });
  }
  return registry;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "uso: importer_run_child DATABASE EXPORT_FILE SEZIONE kill|pause\n";
    return 2;
  }
  const importer::SectionRegistry registry = StoppingRegistry(argv[3], argv[4]);
  importer_test::RecordingUi ui;
  try {
    const importer::ConnectionSettings login{"", test_support::databaseUser(), test_support::databasePassword()};
    importer::ImportRun run(ui, login, registry);
    run.importSingleCompany(argv[2], argv[1]);
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 3;
  }
  return 0;
}
