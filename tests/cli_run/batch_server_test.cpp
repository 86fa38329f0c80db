// Over a server the import sends its rows several to a message (mvdb/deferred_writes.h).
// A row the engine refuses inside such a batch must come out exactly as without batches:
// the same run, the same export file, once with batches and once row by row, into twin
// copies of one installation behind a private loopback server, must end the same way (the
// same error text, the same section summaries and gauge) and leave the same rows and
// sequences; in the trial import's mode, which goes past refused rows, the same refusals
// too. The section is StampaPersonalizzata: its table's trigger draws the row ids from a
// sequence before the engine checks the row, so a refused batch must also leave the
// sequence where it stood. Two refusals: a CHECK added to the target (met by the INSERT,
// after the rows before it in the block are in and the trigger drew) and a text longer
// than its column (met when the values arrive, before any row).
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "database_dump.h"
#include "firebird_server.h"
#include "mvdb/database_firebird.h"
#include "mvdb/write_batch.h"
#include "test_support.h"
#include "importer/core/error_description.h"
#include "importer/core/import_run.h"

namespace {

using importer_test::ExportFileBuilder;
using importer_test::RecordingUi;
using importer_test::TempDir;
using test_support::FirebirdServer;

// STAMPA_PERSONALIZZATA has 16 columns, none with a default: every row takes 16 values,
// so a block holds this many rows.
const int kBlock = std::min<int>(MVDB::WriteBatch::kRows, static_cast<int>(MVDB::WriteBatch::kParameters / 16));
const int kRecords = 3 * kBlock;

// One layout row per record; a refused one gets a length the CHECK refuses, or (longText)
// a description longer than the column.
std::string ExportWithRefusals(const std::set<int>& refused, const std::set<int>& longText = {}) {
  std::vector<std::vector<std::string>> records;
  for (int i = 1; i <= kRecords; ++i) {
    const std::string description = longText.count(i) ? std::string(300, 'x') : "Campo " + std::to_string(i);
    const std::string length = refused.count(i) ? "5000" : std::to_string(i % 7);
    records.push_back({"F_", i % 2 ? "T" : "R", std::to_string(i), description, std::to_string(i) + ".5", "2", "", "",
                       "S", "N", "", "", length, "", "S"});
  }
  return ExportFileBuilder(kRecords).emptySectionsUpTo("StampaPersonalizzata").section("StampaPersonalizzata", records)
      .restOfFileEmpty().bytes();
}

// Prima nota movements without their entry: each record's row, then its row of the work
// table inserted by the section's afterRecord hook, wait together; a refused one has an
// amount the CHECK added to the target refuses.
std::string MovementsWithRefusals(const std::set<int>& refused) {
  std::vector<std::vector<std::string>> records;
  for (int i = 1; i <= kRecords; ++i)
    records.push_back({std::to_string(i), "", "", refused.count(i) ? "5000" : std::to_string(i % 90), "",
                       std::to_string(i), "S"});
  return ExportFileBuilder(kRecords).emptySectionsUpTo("PrimanotaMovimenti").section("PrimanotaMovimenti", records)
      .restOfFileEmpty().bytes();
}

// Everything a run shows or leaves behind, as one text.
std::string RunAndDescribe(const std::string& address, const std::string& dir, const std::string& name,
                           const std::string& exportBytes, bool batches, bool trial) {
  namespace fs = std::filesystem;
  const std::string folder = dir + name;
  fs::create_directories(folder);
  fs::copy_file(dir + "pristine/Kaltro.fdb", folder + "/Kaltro.fdb");
  const std::string exportFile = folder + "/export.txt";
  {
    std::ofstream out(exportFile, std::ios::binary);
    out << exportBytes;
  }
  MVDB::DeferWritesOverServer = batches;
  RecordingUi ui;
  std::ostringstream text;
  {
    importer::ImportRun run(ui, importer::ConnectionSettings{address, "MERVO", "qzrtk"});
    std::vector<importer::RefusedRow> refusals;
    if (trial) run.continueAfterRefusedRows([&refusals](const importer::RefusedRow& row) { refusals.push_back(row); });
    try {
      run.importSingleCompany(exportFile, folder + "/Kaltro.fdb");
      text << "completed\n";
    } catch (...) {
      text << "stopped: " << importer::DescribeException(std::current_exception()) << "\n";
      run.rollbackOpenTransaction();
    }
    for (const importer::RefusedRow& row : refusals)
      text << "refused: " << row.section << " " << row.recordNumber << " " << row.error << "\n";
    for (const importer::SectionSummary& s : run.sectionSummaries())
      text << "summary: " << s.section << " " << s.recordsInFile << " " << s.rowsWritten << " " << s.memosCut << " "
           << s.transaction << " " << s.committed << "\n";
    text << "committed transactions: " << run.committedTransactions() << "\n";
  }
  MVDB::DeferWritesOverServer = true;
  for (const std::string& e : ui.errors) text << "error box: " << e << "\n";
  for (const std::string& i : ui.infos) text << "info box: " << i << "\n";
  text << "gauge:";
  for (long v : ui.values) text << " " << v;
  text << "\n" << cli_test::DumpDatabase(folder + "/Kaltro.fdb", dir);
  return text.str();
}

class BatchesOverServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FirebirdServer::Installed()) GTEST_SKIP() << "no Firebird server installed";
    server_ = std::make_unique<FirebirdServer>(dir_ / "server-root", "MERVO", "qzrtk");
    importer_test::KaltroDevInstall(dir_ / "pristine");
    importer_test::Execute(dir_ / "pristine/Kaltro.fdb",
                           "ALTER TABLE STAMPA_PERSONALIZZATA ADD CONSTRAINT CK_LUNG CHECK (LUNG IS NULL OR LUNG < 1000)");
    importer_test::Execute(dir_ / "pristine/Kaltro.fdb",
                           "ALTER TABLE PRIMANOTA_MOVIMENTI ADD CONSTRAINT CK_IMPORTO CHECK (IMPORTO < 1000)");
  }

  // The run with batches and the run row by row; both texts must be the same.
  void ExpectSameRuns(const std::set<int>& refused, const std::set<int>& longText, bool trial,
                      const std::string& expected) {
    ExpectSameRunsOf(ExportWithRefusals(refused, longText), trial, expected,
                     std::string(trial ? "trial" : "run") + "-" + std::to_string(*refused.begin()));
  }

  void ExpectSameRunsOf(const std::string& bytes, bool trial, const std::string& expected, const std::string& name) {
    const std::string batched = RunAndDescribe(server_->Address(), dir_.path(), name + "-batched", bytes, true, trial);
    const std::string single = RunAndDescribe(server_->Address(), dir_.path(), name + "-single", bytes, false, trial);
    EXPECT_EQ(batched, single);
    EXPECT_NE(batched.find(expected), std::string::npos) << batched.substr(0, 3000);
  }

  TempDir dir_;
  std::unique_ptr<FirebirdServer> server_;
};

TEST_F(BatchesOverServer, RefusedRowStopsTheRunAsRowByRow) {
  // First of the first block, middle and last of the second.
  for (const int record : {1, kBlock + kBlock / 2, 2 * kBlock}) {
    SCOPED_TRACE(record);
    ExpectSameRuns({record}, {}, false, "CK_LUNG");
  }
  ExpectSameRuns({kRecords + 1}, {kBlock + 2}, false, "string right truncation");
}

TEST_F(BatchesOverServer, TrialGoesPastEveryRefusedRowAsRowByRow) {
  // Two refused rows in one block, and the first and last rows of the third.
  ExpectSameRuns({kBlock + 1, kBlock + 3, 2 * kBlock + 1, 3 * kBlock}, {kBlock + 5}, true,
                 "refused: StampaPersonalizzata " + std::to_string(kBlock + 3) + " ");
}

TEST_F(BatchesOverServer, MovementsAndTheirWorkRowsAsRowByRow) {
  ExpectSameRunsOf(MovementsWithRefusals({30}), false, "CK_IMPORTO", "movements-run");
  ExpectSameRunsOf(MovementsWithRefusals({2, 30, 31, 3 * kBlock}), true, "refused: PrimanotaMovimenti 31 ",
                   "movements-trial");
  // Every record of a stretch longer than a block: whichever movement ends a block, its
  // work row comes after the block (and is added while the block may still be on its
  // way); it must be left out with its movement.
  std::set<int> stretch;
  for (int i = kBlock / 2; i < kBlock / 2 + 2 * kBlock && i <= kRecords; ++i) stretch.insert(i);
  ExpectSameRunsOf(MovementsWithRefusals(stretch), true, "refused: PrimanotaMovimenti " + std::to_string(kBlock) + " ",
                   "movements-stretch");
}

TEST_F(BatchesOverServer, CleanRunWritesWhatTheRowByRowRunWrites) {
  ExpectSameRuns({kRecords + 1}, {}, false, "completed\n");
}

}  // namespace
