// The migration report: the row check on hand-made figures (the sections that differ by
// design are shown but not checked), and the count of notes cut to 998 characters as
// "migra_dunvex import" reports it for a real import.
#include <gtest/gtest.h>

#include <cstdio>

#include "cli/migration_report.h"
#include "exportfile/section_catalogue.h"
#include "run_support.h"
#include "test_support.h"

namespace {

using importer::SectionSummary;

struct RowCheckCase {
  const char* section;
  long records;
  long rows;
  bool mismatch;
};

TEST(MigrationReport, RowCheckKnowsTheSectionsThatDifferByDesign) {
  const RowCheckCase cases[] = {
      {"CliFor", 12, 12, false},
      {"CliFor", 12, 11, true},               // a customer lost on the way
      {"RigheFatture", 3, 4, true},           // a row doubled
      {"PianoConti", 10, 30, false},          // description rows per fiscal year
      {"ProgrDocumenti", 6, 2, false},        // "B_"/"F_" dropped, counters rebuilt
      {"LinkAgentiCliFor", 4, 4, false},      // updates
      {"DatiAzienda", 1, 0, false},           // the company row, edited
      {"StampaPersonalizzata", 5, 4, true},   // the four skipped rows are not in the count
      {"NotASection", 2, 1, true},
  };
  for (const RowCheckCase& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " " + std::to_string(c.records) + "/" + std::to_string(c.rows));
    const std::vector<SectionSummary> summaries{SectionSummary{"K.fdb", c.section, c.records, c.rows, 0.5}};
    const std::vector<cli::SectionMismatch> found = cli::FindMismatches(summaries);
    ASSERT_EQ(found.size(), c.mismatch ? 1u : 0u);
    if (c.mismatch) {
      EXPECT_EQ(found[0].section, c.section);
    }
  }
}

// Only the sections with a hook of their own may differ; every plain section is checked.
TEST(MigrationReport, EveryPlainSectionIsChecked) {
  int unchecked = 0;
  for (const auto& spec : exportfile::catalogue::sections()) {
    if (!cli::RowsMatchRecordsByDesign(spec.name)) {
      ++unchecked;
      EXPECT_NE(spec.hook, exportfile::catalogue::SectionHook::None) << spec.name;
    }
  }
  EXPECT_EQ(unchecked, 4);
}

TEST(MigrationReport, PrintsTotalsAndNamesTheMismatch) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  std::vector<SectionSummary> summaries{SectionSummary{"A.fdb", "CliFor", 3, 2, 1.0, 0},
                                        SectionSummary{"A.fdb", "Magazzino", 5, 5, 2.0, 2}};
  cli::ReportExtras extras;
  extras.replacedCharacters = 7;
  EXPECT_EQ(cli::PrintMigrationReport(out, summaries, extras).size(), 1u);
  std::rewind(out);
  std::string text;
  for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
  std::fclose(out);
  EXPECT_NE(text.find("Totale: 2 sezioni, 8 record nel file, 7 righe scritte, 3.000 s"), std::string::npos) << text;
  EXPECT_NE(text.find("scritti come \"?\": 7"), std::string::npos) << text;
  EXPECT_NE(text.find("Note troncate a 998 caratteri: 2"), std::string::npos) << text;
  EXPECT_NE(text.find("Controllo righe NON superato: CliFor (A.fdb): 3 record nel file, 2 righe scritte"),
            std::string::npos)
      << text;
}

// A run that stopped in its second transaction: the first transaction's rows are written,
// the second's were rolled back, the others never began; no row check is claimed.
TEST(MigrationReport, StoppedRunCountsOnlyCommittedRowsAndMakesNoRowCheck) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  SectionSummary customers{"A.fdb", "CliFor", 3, 2, 1.0, 1};
  customers.transaction = importer::RunTransaction::kMasterData;
  customers.committed = true;
  SectionSummary items{"A.fdb", "Magazzino", 5, 4, 2.0, 2};
  items.transaction = importer::RunTransaction::kWarehouse;
  cli::ReportExtras extras;
  extras.stoppedRunTransactions = std::vector<importer::RunTransaction>{
      {"A.fdb", importer::RunTransaction::kMasterData, true}, {"A.fdb", importer::RunTransaction::kWarehouse, false}};
  // CliFor wrote fewer rows than records, which a completed run would report as a mismatch.
  EXPECT_TRUE(cli::PrintMigrationReport(out, {customers, items}, extras).empty());
  std::rewind(out);
  std::string text;
  for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
  std::fclose(out);
  for (const char* expected : {
           "  CliFor                             3 record nel file         2 righe scritte",
           "  Magazzino                          5 record nel file         4 righe annullate",
           "Totale: 2 sezioni, 8 record nel file, 2 righe scritte, 4 righe annullate, 3.000 s\n",
           "Transazioni di A.fdb:\n"
           "  Transazione 1 (da TabellaAspettoBeni a LinkAgentiCliFor): confermata\n"
           "  Transazione 2 (da Magazzino a StampaPersonalizzata2): annullata (rollback)\n"
           "  Transazione 3 (da TestataFattAcc a RigheOrdForn): non eseguita\n"
           "  Transazione 4 (da PrimanotaDocumenti a DatiAzienda): non eseguita\n"
           "  Transazione 5 (statistiche degli indici): non eseguita\n",
           "Note troncate a 998 caratteri: 1\n",
           "Controllo righe non eseguito: l'importazione è stata interrotta\n"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n---\n" << text;
  EXPECT_EQ(text.find("Controllo righe:"), std::string::npos) << text;
  EXPECT_EQ(text.find("NON superato"), std::string::npos) << text;
}

// A customer note of 1200 characters through "migra_dunvex import": cut, and counted.
TEST(MigrationReport, ImportCountsTheNotesCut) {
  importer_test::TempDir dir;
  importer_test::KaltroDevInstall(dir.path());
  const exportfile::catalogue::SectionSpec* customers = exportfile::catalogue::findSection("CliFor");
  ASSERT_NE(customers, nullptr);
  std::vector<std::string> record;
  for (const auto& line : customers->lines) {
    if (line.rule == exportfile::catalogue::ImportRule::Memo) {
      record.push_back(std::string(1200, 'n'));
      record.push_back(importer_test::ExportFileBuilder::endOfMemoMarker());
    } else {
      record.push_back(line.key ? "1" : "");
    }
  }
  importer_test::ExportFileBuilder file(1);
  file.emptySectionsUpTo("CliFor").section("CliFor", {record}).restOfFileEmpty();
  file.write(dir / "export.txt");

  const cli_test::ProgramRun run =
      cli_test::MigraDunvex("import " + cli_test::Quote(dir.path()) + " " + cli_test::Quote(dir / "export.txt"), dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.errors << run.out;
  EXPECT_NE(run.out.find("Note troncate a 998 caratteri: 1"), std::string::npos) << run.out;
  EXPECT_EQ(importer_test::Text(dir / "Kaltro.fdb", "SELECT CHAR_LENGTH(NOTE) FROM CLI_FOR"), "998");
  // The import alone does not know what the extractor replaced.
  EXPECT_EQ(run.out.find("Windows-1252"), std::string::npos);
}

}  // namespace
