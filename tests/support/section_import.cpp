#include "section_import.h"

#include <stdexcept>

#include "exportfile/export_reader.h"
#include "platform/ui_port.h"
#include "test_support.h"
#include "z-altro/importa_dunvexc/run_state.h"
#include "z-altro/importa_dunvexc/run_steps.h"
#include "z-altro/importa_dunvexc/section_context.h"
#include "z-altro/importa_dunvexc/section_registry.h"
#include "z-altro/importa_dunvexc/section_summary.h"

namespace test_support {

void importSections(const std::string& databaseFile, const std::string& sectionBytes,
                    const std::vector<std::string>& sections, const ImportSetup& setup) {
  platform::SilentUiPort ui;
  auto reader = exportfile::ExportReader::fromBytes(sectionBytes);
  importa::RunState state;
  state.database = connect(databaseFile);
  state.departmentFromLocation = setup.departmentFromLocation;
  if (setup.preparedAsTheRun) importa::PrepareWorkTable(*state.database);
  state.database->BeginTransaction();
  if (setup.preparedAsTheRun) state.targetArchiveVersion = importa::ReadTargetArchiveVersion(*state.database);
  try {
    for (const std::string& section : sections) {
      const importa::SectionImporter* importer = importa::SectionRegistry::all().find(section);
      if (importer == nullptr) throw std::runtime_error("no importer for " + section);
      importa::SectionSummary summary;
      importa::SectionContext context(*reader, state, ui, summary);
      (*importer)(context);
    }
  } catch (...) {
    state.database->Rollback();
    state.database->Disconnect();
    throw;
  }
  state.database->Commit();
  state.database->Disconnect();
}

}  // namespace test_support
