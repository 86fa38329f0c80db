// The migration flow up to the import: the checks of the Kaltro folder, phase one and its
// result, and the order in which a front end's own steps run. The import itself is
// exercised end to end by the cli_run, e2e and gui_importer suites.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"
#include "importer/core/migration.h"

namespace {

using importer::MigrationEnd;
using importer::MigrationStep;

void Touch(const std::string& path) { std::ofstream(path, std::ios::binary) << ""; }

// Removes the export file a case left (the process's private folder stays for the next).
void RemoveReserved(const importer::Migration& migration) {
  if (migration.exportPath().empty()) return;
  std::error_code ignored;
  std::filesystem::remove(std::filesystem::u8path(migration.exportPath()), ignored);
}

struct Case {
  const char* name;
  const char* databaseFile;  // made in the Kaltro folder; "" for none
  bool folderGiven;
  bool phaseStarts;  // phase one's answer
  bool phaseWrites;  // whether it leaves the export file
  MigrationEnd end;
  std::vector<std::string> errors;
  int phaseCalls;
  bool multiCompany;
};

TEST(Migration, StopsBeforeTheImportWithTheUsersMessage) {
  const char* const kMissing =
      "Impossibile trovare il risultato della prima parte: non sono stati trovati i dati estratti da Dunvex "
      "contabilita'";
  const Case cases[] = {
      {"no folder", "", false, true, true, MigrationEnd::TargetMissing,
       {"E' necessario specificare la cartella contenente gli archivi di Kaltro"}, 0, false},
      {"no archives", "", true, true, true, MigrationEnd::TargetMissing,
       {"Archivi non trovati nella cartella specificata"}, 0, false},
      // Phase one told the user itself why it could not start.
      {"phase one not started", "Kaltro.fdb", true, false, false, MigrationEnd::ExportMissing, {}, 1, false},
      {"phase one left no file", "Kaltro.fdb", true, true, false, MigrationEnd::ExportMissing, {kMissing}, 1,
       false},
      {"multi-company, no file", "Aziende.fdb", true, true, false, MigrationEnd::ExportMissing, {kMissing}, 1,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    importer_test::TempDir dir;
    if (*c.databaseFile != '\0') Touch(dir / c.databaseFile);
    importer_test::RecordingUi ui;
    importer::Migration migration(ui, dir / "Kaltro.fbk");
    int phaseCalls = 0;
    bool multiCompanySeen = false;
    std::string folder = dir.path();
    folder.pop_back();  // the flow adds the separator
    const MigrationEnd end = migration.run(c.folderGiven ? folder : std::string(),
                                           [&](const std::string& exportPath, bool multiCompany) {
                                             ++phaseCalls;
                                             multiCompanySeen = multiCompany;
                                             EXPECT_FALSE(std::filesystem::exists(exportPath));
                                             if (c.phaseWrites) Touch(exportPath);
                                             return c.phaseStarts;
                                           });
    EXPECT_EQ(static_cast<int>(end), static_cast<int>(c.end));
    EXPECT_EQ(ui.errors, c.errors);
    EXPECT_TRUE(ui.infos.empty());
    EXPECT_EQ(phaseCalls, c.phaseCalls);
    EXPECT_EQ(multiCompanySeen, c.multiCompany);
    EXPECT_EQ(migration.importRun(), nullptr);
    if (c.phaseCalls > 0) {
      EXPECT_EQ(migration.kaltroFolder(), dir.path());
    }
    RemoveReserved(migration);
  }
}

// A front end's own steps run just before the step they are put at, in the order given,
// and one that answers false stops the flow there.
TEST(Migration, OwnStepsRunAtTheirPlaceAndCanStopTheFlow) {
  importer_test::TempDir dir;
  Touch(dir / "Kaltro.fdb");
  importer_test::RecordingUi ui;
  importer::Migration migration(ui, dir / "Kaltro.fbk");
  std::vector<std::string> seen;
  migration.before(MigrationStep::Import, [&] {
    seen.push_back(std::filesystem::exists(migration.exportPath()) ? "before import, file there"
                                                                   : "before import, no file");
    return false;
  });
  migration.before(MigrationStep::Export, [&] {
    seen.push_back(migration.exportPath().empty() ? "before export, no name" : "before export, name reserved");
    return true;
  });
  migration.before(MigrationStep::ReserveExportName, [&] {
    seen.push_back(migration.exportPath().empty() ? "before reserve, no name" : "before reserve, name");
    return true;
  });
  migration.before(MigrationStep::Finish, [&] {
    seen.push_back("before finish");
    return true;
  });
  const MigrationEnd end = migration.run(dir.path(), [&](const std::string& exportPath, bool) {
    seen.push_back("export");
    Touch(exportPath);
    return true;
  });
  EXPECT_EQ(static_cast<int>(end), static_cast<int>(MigrationEnd::Stopped));
  EXPECT_EQ(seen, (std::vector<std::string>{"before reserve, no name", "before export, name reserved", "export",
                                            "before import, file there"}));
  EXPECT_TRUE(ui.errors.empty());
  EXPECT_TRUE(ui.infos.empty());
  EXPECT_EQ(migration.importRun(), nullptr);
  RemoveReserved(migration);
}

}  // namespace
