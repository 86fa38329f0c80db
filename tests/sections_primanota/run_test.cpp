// The run core over the last transaction of a company's run: the prima nota, journal and
// company-data importers between stand-ins for every other section. A complete file
// commits everything and drops the work table; a file that breaks in the last
// transaction keeps what the first three committed and loses the whole fourth, work
// table rows included.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "exportfile/section_catalogue.h"
#include "exportfile/structure_error.h"
#include "mvdb/database_base.h"
#include "mvdb/recordset.h"
#include "platform/ui_port.h"
#include "primanota_fixture.h"
#include "importer/core/connection_settings.h"
#include "importer/core/import_run.h"
#include "importer/core/section_registry.h"

namespace primanota {
namespace {

using Rows = std::vector<std::string>;

// One value line per record, kept as a TAB_CDC row keyed by the section name: the row
// is there afterwards only if the transaction holding the section committed.
importer::SectionImporter StandIn(const std::string& name) {
  return [name](importer::SectionContext& context) {
    const std::int32_t n = context.beginSection(name);
    for (std::int32_t i = 1; i <= n; ++i) {
      context.reader().readLine();
      context.database().Execute("INSERT INTO TAB_CDC (CDC, DESCRIZIONE) VALUES ('" + name + "', 'x')");
      context.progressTick();
    }
  };
}

bool IsOurs(const std::string& section) {
  for (const std::string& ours : accountingSections())
    if (ours == section) return true;
  return false;
}

const importer::SectionRegistry& Registry() {
  static const importer::SectionRegistry registry = [] {
    importer::SectionRegistry r;
    for (const auto& spec : exportfile::catalogue::sections())
      r.add(spec.name, IsOurs(spec.name) ? *importer::SectionRegistry::all().find(spec.name) : StandIn(spec.name));
    return r;
  }();
  return registry;
}

// The whole file: a stand-in record for every other section, the golden text for ours
// (ProgrDocumenti in its place before DatiAzienda), with `edit` applied to that part.
std::string RunFile(const std::function<void(std::string&)>& edit = {}) {
  std::string ours = readFile(testFile("primanota_export.golden"));
  ours.insert(ours.find("DatiAzienda\r\n"), "ProgrDocumenti\r\n 1 \r\nx\r\n");
  if (edit) edit(ours);
  std::string file = " 100 \r\nF\r\n";
  for (const auto& spec : exportfile::catalogue::sections()) {
    if (spec.name == "PrimanotaDocumenti") break;
    file += spec.name + "\r\n 1 \r\nx\r\n";
  }
  return file + ours;
}

std::set<std::string> CommittedStandIns(const std::string& database) {
  const Rows keys = rows(database, "TAB_CDC", {"CDC"});
  return std::set<std::string>(keys.begin(), keys.end());
}

std::set<std::string> StandInsBefore(const std::string& section) {
  std::set<std::string> names;
  for (const auto& spec : exportfile::catalogue::sections()) {
    if (spec.name == section) break;
    if (!IsOurs(spec.name)) names.insert(spec.name);
  }
  return names;
}

bool WorkTableExists(const std::string& database) {
  return !rows(database, "RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TMP_PRIMANOTA_MOVIMENTI'",
               {"RDB$RELATION_ID"})
              .empty();
}

class LastTransaction : public ::testing::Test {
 protected:
  TempFolder folder;
  std::string database = installKaltro(folder / "kaltro");
  platform::SilentUiPort ui;

  void run(const std::string& bytes) {
    writeFile(folder / "export.txt", bytes);
    importer::ImportRun importRun(ui, importer::ConnectionSettings{"", test_support::databaseUser(), test_support::databasePassword()}, Registry());
    try {
      importRun.importSingleCompany(folder / "export.txt", database);
    } catch (...) {
      // Both ways out end the process without a commit; the connection goes with it.
      importRun.rollbackOpenTransaction();
      throw;
    }
  }

  // What a run that broke in the last transaction leaves: the stand-ins of the first
  // three transactions, nothing of the fourth, the work table empty.
  void expectFourthTransactionLost() {
    EXPECT_EQ(StandInsBefore("PrimanotaDocumenti"), CommittedStandIns(database));
    for (const char* table : {"PRIMANOTA_DOCUMENTI", "PRIMANOTA_MOVIMENTI", "PRIMANOTA_IVA", "GIORNALE_TESTATA",
                              "GIORNALE_RIGHE"})
      EXPECT_TRUE(rows(database, table, {"1 AS ONE"}).empty()) << table;
    EXPECT_EQ((Rows{"<NULL>"}), rows(database, "DATI_AZIENDA", {"RAGIONE_SOCIALE1"}));
    ASSERT_TRUE(WorkTableExists(database));
    EXPECT_TRUE(rows(database, "TMP_PRIMANOTA_MOVIMENTI", {"ID_MOVIMENTO"}).empty());
  }
};

TEST_F(LastTransaction, CompleteFileCommitsEverythingAndDropsTheWorkTable) {
  run(RunFile());
  EXPECT_EQ(StandInsBefore("DatiAzienda"), CommittedStandIns(database));
  EXPECT_EQ((Rows{"301|102", "302|104", "303|<NULL>", "304|<NULL>"}),
            rows(database, "GIORNALE_TESTATA", {"ID_TESTATA", "ID_MOVIMENTO"}, "ID_TESTATA"));
  EXPECT_EQ(5u, rows(database, "PRIMANOTA_DOCUMENTI", {"ID_PRIMANOTA"}).size());
  EXPECT_EQ((Rows{"Rossi & Figli S.r.l."}), rows(database, "DATI_AZIENDA", {"RAGIONE_SOCIALE1"}));
  EXPECT_FALSE(WorkTableExists(database));
}

TEST_F(LastTransaction, BrokenCompanyHeaderRollsBackTheFourthTransaction) {
  try {
    run(RunFile([](std::string& golden) { golden.replace(golden.find("DatiAzienda\r\n"), 11, "Datiazienda"); }));
    FAIL() << "the run went on";
  } catch (const exportfile::StructureError& error) {
    EXPECT_EQ("Errore nella struttura del file da importare: DatiAzienda", std::string(error.what()));
  }
  expectFourthTransactionLost();

  // The repeated run finds the work table left behind, empties it and links as usual.
  run(RunFile());
  EXPECT_EQ((Rows{"301|102", "302|104", "303|<NULL>", "304|<NULL>"}),
            rows(database, "GIORNALE_TESTATA", {"ID_TESTATA", "ID_MOVIMENTO"}, "ID_TESTATA"));
  EXPECT_FALSE(WorkTableExists(database));
}

TEST_F(LastTransaction, CompanyCountOfTwoLosesTheFourthTransaction) {
  try {
    run(RunFile([](std::string& golden) {
      const std::size_t count = golden.find("DatiAzienda\r\n 1 \r\n") + 13;
      const std::string record = golden.substr(count + 5);
      golden = golden.substr(0, count) + " 2 \r\n" + record + record;
    }));
    FAIL() << "the run went on";
  } catch (const exportfile::StructureError&) {
    FAIL() << "a structure error instead of the fatal error";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ("Ho trovato un numero errato di righe DatiAzienda", std::string(error.what()));
  }
  expectFourthTransactionLost();
}

TEST_F(LastTransaction, DecimalVatProgressiveRollsBackTheFourthTransaction) {
  try {
    // Entry 1's progressive "12" (after its register type "V") becomes "12.5".
    run(RunFile([](std::string& golden) { golden.replace(golden.find("\r\nV\r\n12\r\n") + 5, 2, "12.5"); }));
    FAIL() << "the run went on";
  } catch (const exportfile::StructureError& error) {
    EXPECT_EQ(
        "Impossibile proseguire: un progressivo IVA contiene valori con decimali. L'importazione non ha avuto "
        "successo.",
        std::string(error.what()));
  }
  expectFourthTransactionLost();
}

}  // namespace
}  // namespace primanota
