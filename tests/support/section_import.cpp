/*
 * Feeds export-file bytes through the registered section importers into a database file, all
 * within one transaction. A run state holds the connection and the setup options. When
 * setup.preparedAsTheRun is set, the work table is prepared before the transaction begins and the
 * target archive version is read inside it. Every section gets a new summary and context over the
 * same reader and state. Any exception rolls back and disconnects before it is rethrown; on
 * success the work is committed.
 */
#include "section_import.h"

#include <stdexcept>

#include "exportfile/export_reader.h"
#include "platform/ui_port.h"
#include "test_support.h"
#include "importer/core/run_state.h"
#include "importer/core/target_clearing.h"
#include "importer/core/work_table.h"
#include "importer/core/section_context.h"
#include "importer/core/section_registry.h"
#include "importer/core/section_summary.h"

namespace test_support {

void importSections(const std::string& databaseFile, const std::string& sectionBytes,
                    const std::vector<std::string>& sections, const ImportSetup& setup) {
  platform::SilentUiPort ui;
  auto reader = exportfile::ExportReader::fromBytes(sectionBytes);
  importer::RunState state;
  state.database = connect(databaseFile);
  state.departmentFromLocation = setup.departmentFromLocation;
  // This happens before BeginTransaction, so the rollback below does not undo it.
  if (setup.preparedAsTheRun) importer::PrepareWorkTable(*state.database);
  state.database->BeginTransaction();
  if (setup.preparedAsTheRun) state.targetArchiveVersion = importer::ReadTargetArchiveVersion(*state.database);
  try {
    for (const std::string& section : sections) {
      const importer::SectionImporter* importer = importer::SectionRegistry::all().find(section);
      if (importer == nullptr) throw std::runtime_error("no importer for " + section);
      importer::SectionSummary summary;
      importer::SectionContext context(*reader, state, ui, summary);
      (*importer)(context);
    }
  } catch (...) {
    // The rollback undoes the writes of every section imported so far, not only those of the
    // failing one.
    state.database->Rollback();
    state.database->Disconnect();
    throw;
  }
  state.database->Commit();
  state.database->Disconnect();
}

}  // namespace test_support
