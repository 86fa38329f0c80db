// Deferred inserts over a server (mvdb/deferred_writes.h): a refusal inside a block is heard
// only after rows that depend on the refused one were handed over (the row that filled the
// block, and the rows added while a block travels in its own thread). What comes out must
// be what comes out row by row, where a record's dependent rows are not even tried once
// its own row is refused: the same rows written, refused and left out, in the same order,
// whether blocks travel in their own thread or in the caller's.
//
// Each record is a row of MAIN (2 values) followed by a row of FOLLOWER (9 values), the
// way a section's record and the rows of its afterRecord hook wait together. With 400
// values to a block, a block holds 36 pairs and the next record's MAIN row: a block ends
// on a MAIN row and its FOLLOWER row is the one that sends the block away.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "firebird_server.h"
#include "mvdb/database_firebird.h"
#include "mvdb/deferred_writes.h"
#include "mvdb/errors.h"
#include "mvdb/scoped_recordset.h"
#include "mvdb/write_batch.h"
#include "test_database.h"

namespace {

using mvdb_test::CreateDatabaseFile;
using mvdb_test::TempDir;

const char kPassword[] = "giusta";
const int kRecords = 150;

// A record's MAIN row is tagged 2 * its number, its FOLLOWER row 2 * its number + 1. A
// refused MAIN row leaves its FOLLOWER row out, and the run goes on.
class Pairs : public MVDB::DeferredWriteListener {
 public:
  bool Wanted(long tag) override { return tag % 2 == 0 || tag / 2 != lastRefused_; }
  void Written(long tag) override { events << "written " << tag << "\n"; }
  void Refused(long tag, const MVDB::CDataErrorException& error) override {
    events << "refused " << tag << (std::string(error.what()).find("CK_MAIN_V") != std::string::npos ? " CK_MAIN_V" : "")
           << "\n";
    lastRefused_ = tag / 2;
  }
  std::ostringstream events;

 private:
  long lastRefused_ = 0;
};

class DeferredWritesOverServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::FirebirdServer::Installed()) GTEST_SKIP() << "no Firebird server installed";
    server_ = std::make_unique<test_support::FirebirdServer>(dir_.File("root"), "MERVO", kPassword);
  }

  enum class Mode { kBlocksInBackground, kBlocksInCaller, kRowByRow };

  // Writes every record with the MAIN rows of refused over the limit of a CHECK; the
  // listener's events, then the rows found in both tables.
  std::string Run(const std::string& name, const std::set<int>& refused, Mode mode) {
    const std::string path = dir_.File(name + ".fdb");
    CreateDatabaseFile(path);
    auto db = MVDB::CreateFirebirdDatabase(server_->Address(), path, "MERVO", kPassword, "");
    db->Connect();
    db->Execute("CREATE TABLE MAIN (ID INTEGER NOT NULL PRIMARY KEY, V INTEGER, CONSTRAINT CK_MAIN_V CHECK (V < 1000))");
    db->Execute(
        "CREATE TABLE FOLLOWER (ID INTEGER NOT NULL PRIMARY KEY, MAIN_ID INTEGER, C1 INTEGER, C2 INTEGER, "
        "C3 INTEGER, C4 INTEGER, C5 INTEGER, C6 INTEGER, C7 INTEGER)");
    MVDB::WriteBatch::SendsInBackground = mode == Mode::kBlocksInBackground;
    MVDB::DeferWritesOverServer = mode != Mode::kRowByRow;
    const bool deferred = mode != Mode::kRowByRow;
    Pairs pairs;
    db->BeginTransaction();
    EXPECT_EQ(deferred, db->DeferredWriteRows() > 1);
    {
      MVDB::ScopedRecordset main(*db, MVDB::FO_RW, "SELECT * FROM MAIN WHERE 1 = 0", "MAIN", "ID");
      MVDB::ScopedRecordset follower(*db, MVDB::FO_RW, "SELECT * FROM FOLLOWER WHERE 1 = 0", "FOLLOWER", "ID");
      if (deferred) db->BeginDeferredWrites(pairs);
      for (int i = 1; i <= kRecords; ++i) {
        main->AddNew();
        main->Field("ID") = int32_t{i};
        main->Field("V") = int32_t{refused.count(i) ? 5000 : i};
        if (deferred) {
          db->TagDeferredWrites(2L * i);
          main->Update();
        } else {
          try {
            main->Update();
            pairs.Written(2L * i);
          } catch (const MVDB::CDataErrorException& error) {
            pairs.Refused(2L * i, error);
            main->CancelUpdate();
            continue;
          }
        }
        follower->AddNew();
        follower->Field("ID") = int32_t{i};
        follower->Field("MAIN_ID") = int32_t{i};
        for (const char* column : {"C1", "C2", "C3", "C4", "C5", "C6", "C7"}) follower->Field(column) = int32_t{i};
        if (deferred) db->TagDeferredWrites(2L * i + 1);
        follower->Update();
        if (!deferred) pairs.Written(2L * i + 1);
      }
      if (deferred) {
        db->FlushDeferredWrites();
        db->EndDeferredWrites();
      }
    }
    db->Commit();
    MVDB::WriteBatch::SendsInBackground = true;
    MVDB::DeferWritesOverServer = true;
    std::string text = pairs.events.str();
    text += "MAIN " + db->ExecuteScalarString("SELECT CAST(LIST(ID, ',') AS VARCHAR(2000)) FROM (SELECT ID FROM MAIN ORDER BY ID)") + "\n";
    text += "FOLLOWER " + db->ExecuteScalarString("SELECT CAST(LIST(ID, ',') AS VARCHAR(2000)) FROM (SELECT ID FROM FOLLOWER ORDER BY ID)") + "\n";
    db->Disconnect();
    return text;
  }

  TempDir dir_;
  std::unique_ptr<test_support::FirebirdServer> server_;
};

TEST_F(DeferredWritesOverServer, RefusalHeardLateLeavesOutWhatARefusalHeardAtOnceLeavesOut) {
  // 37 ends the first block and 74 the second; 100 is inside the third, 150 is the last.
  const std::set<int> refused = {37, 74, 100, 150};
  const std::string background = Run("background", refused, Mode::kBlocksInBackground);
  EXPECT_EQ(Run("row-by-row", refused, Mode::kRowByRow), background);
  EXPECT_EQ(Run("caller", refused, Mode::kBlocksInCaller), background);
  for (const long tag : {74L, 148L, 200L, 300L})
    EXPECT_NE(background.find("refused " + std::to_string(tag) + " CK_MAIN_V\n"), std::string::npos) << tag;
  for (const char* absent : {",37,", ",74,", ",100,", "written 75\n", "written 149\n", "written 201\n"})
    EXPECT_EQ(background.find(absent), std::string::npos) << absent;
  EXPECT_NE(background.find("FOLLOWER 1,2,"), std::string::npos);
}

}  // namespace
