// The fully buffered recordset: navigation over its cache, saved positions, rows added and
// deleted while navigating.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "test_database.h"

namespace {

using mvdb_test::Connect;
using mvdb_test::CreateDatabaseFile;
using mvdb_test::RunAll;
using mvdb_test::TempDir;
using mvdb_test::ThrownText;

// Each test gets a fresh database with AZIENDE rows 1 'A', 2 'B' and 3 'C', plus an FB_RW
// recordset ordered by ID. Zero-based positions 0, 1 and 2 map to A, B and C until a test adds or
// deletes rows.
class FullyBufferedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDatabaseFile(path_);
    db_ = Connect(path_);
    RunAll(*db_, {"CREATE TABLE AZIENDE (ID INTEGER NOT NULL PRIMARY KEY, CODICE VARCHAR(10))",
               "INSERT INTO AZIENDE VALUES (1, 'A')", "INSERT INTO AZIENDE VALUES (2, 'B')",
               "INSERT INTO AZIENDE VALUES (3, 'C')"});
    rs_ = db_->CreateRecordset(MVDB::FB_RW);
    rs_->Open("SELECT * FROM AZIENDE ORDER BY ID", "AZIENDE", "ID");
  }

  void TearDown() override {
    // The recordset is released before the database it was created from, the reverse of the order
    // SetUp made them in.
    rs_.reset();
    db_.reset();
  }

  // Reads CODICE of the current row. Tests also use it to prove there is no current row, since it
  // then throws std::runtime_error.
  std::string Current() { return rs_->Field("CODICE").AsString(); }

  TempDir dir_;
  // Initialised from dir_, so dir_ must stay declared above path_, because members are built in
  // declaration order.
  std::string path_ = dir_.File("aziende.fdb");
  std::shared_ptr<MVDB::DatabaseBase> db_;
  MVDB::RecordsetPtr rs_;
};

TEST_F(FullyBufferedTest, OpenCachesOnlyTheFirstRow) {
  EXPECT_EQ(1, rs_->GetCachedRowCount());
  EXPECT_EQ(0, rs_->GetAbsolutePosition());
  EXPECT_FALSE(rs_->IsFullyFetched());
  EXPECT_EQ("A", Current());
}

TEST_F(FullyBufferedTest, MoveLastFetchesEverythingAndSavedPositionComesBack) {
  rs_->MoveLast();
  EXPECT_EQ(3, rs_->GetCachedRowCount());
  EXPECT_EQ(2, rs_->GetAbsolutePosition());
  EXPECT_TRUE(rs_->IsFullyFetched());
  EXPECT_EQ("C", Current());
  rs_->SaveAbsolutePosition();
  rs_->MoveFirst();
  EXPECT_EQ("A", Current());
  rs_->RestoreAbsolutePosition();
  EXPECT_EQ(2, rs_->GetAbsolutePosition());
  EXPECT_EQ("C", Current());
}

// Saved positions form a stack. EOF is saved first, then BOF, so the first restore gives BOF at -1
// and the second gives EOF at 3, one past the last of three rows. A third restore finds nothing
// saved and throws.
TEST_F(FullyBufferedTest, SavedEofAndBofComeBack) {
  rs_->MoveLast();
  rs_->MoveNext();
  ASSERT_TRUE(rs_->IsEOF());
  rs_->SaveAbsolutePosition();  // EOF
  rs_->MoveFirst();
  rs_->MovePrevious();
  ASSERT_TRUE(rs_->IsBOF());
  rs_->SaveAbsolutePosition();  // BOF
  rs_->MoveAbsolute(1);
  rs_->RestoreAbsolutePosition();
  EXPECT_TRUE(rs_->IsBOF());
  EXPECT_EQ(-1, rs_->GetAbsolutePosition());
  rs_->RestoreAbsolutePosition();
  EXPECT_TRUE(rs_->IsEOF());
  EXPECT_EQ(3, rs_->GetAbsolutePosition());
  EXPECT_EQ("RestoreAbsolutePosition() called without previous SaveAbsolutePosition()",
            ThrownText<std::runtime_error>([&] { rs_->RestoreAbsolutePosition(); }));
}

TEST_F(FullyBufferedTest, NavigationErrorsAreBareTexts) {
  rs_->MovePrevious();
  EXPECT_TRUE(rs_->IsBOF());
  EXPECT_EQ("MovePrevious() called when at BOF",
            ThrownText<std::runtime_error>([&] { rs_->MovePrevious(); }));
  // Only row 0 has been fetched at this point, so position 1 is not in the cache and is refused
  // rather than fetched.
  EXPECT_EQ("MoveAbsolute() called for a non-cached row",
            ThrownText<std::runtime_error>([&] { rs_->MoveAbsolute(1); }));
  rs_->MoveLast();
  rs_->MoveNext();
  EXPECT_EQ("MoveNext() called when at EOF",
            ThrownText<std::runtime_error>([&] { rs_->MoveNext(); }));
}

TEST_F(FullyBufferedTest, EmptyResult) {
  auto empty = db_->CreateRecordset(MVDB::FB_RW);
  empty->Open("SELECT * FROM AZIENDE WHERE ID < 0", "AZIENDE", "ID");
  EXPECT_TRUE(empty->IsEmpty());
  EXPECT_TRUE(empty->IsFullyFetched());
  // On an empty result MoveFirst and MoveLast are accepted silently, while MoveAbsolute(0) is
  // refused.
  empty->MoveFirst();
  empty->MoveLast();
  EXPECT_EQ("MoveAbsolute() called for an empty recordset",
            ThrownText<std::runtime_error>([&] { empty->MoveAbsolute(0); }));
  empty->SaveAbsolutePosition();
  EXPECT_NO_THROW(empty->RestoreAbsolutePosition());
  empty->Close();
}

TEST_F(FullyBufferedTest, DeletedRowLeavesTheCacheOnTheNextMove) {
  rs_->MoveNext();
  ASSERT_EQ("B", Current());
  // Deleting B leaves it in the cache, unreadable, until the next move. After MoveNext the cache
  // holds two rows and C has taken position 1.
  rs_->Delete();
  EXPECT_EQ("The current row has been deleted and it is not accessible any more",
            ThrownText<std::runtime_error>([&] { Current(); }));
  rs_->MoveNext();
  EXPECT_EQ(2, rs_->GetCachedRowCount());
  EXPECT_EQ(1, rs_->GetAbsolutePosition());
  EXPECT_EQ("C", Current());
  rs_->MovePrevious();
  EXPECT_EQ("A", Current());
  EXPECT_EQ(2, db_->ExecuteScalar("SELECT COUNT(*) FROM AZIENDE"));
}

TEST_F(FullyBufferedTest, AddedRowGoesToTheFrontAndThePositionFollows) {
  rs_->MoveNext();
  // With A and B cached and B current, the added row goes to position 0 and pushes B to 2. The
  // current position follows to 2, while Current still reads the new buffer.
  rs_->AddNew();
  rs_->Field("ID") = int32_t{9};
  rs_->Field("CODICE") = "Z";
  rs_->Update();
  EXPECT_EQ("Z", Current());  // the new buffer until the next move
  EXPECT_EQ(3, rs_->GetCachedRowCount());
  EXPECT_EQ(2, rs_->GetAbsolutePosition());
  rs_->MoveAbsolute(2);
  EXPECT_EQ("B", Current());
  rs_->MoveAbsolute(0);
  EXPECT_EQ("Z", Current());
  EXPECT_EQ(4, db_->ExecuteScalar("SELECT COUNT(*) FROM AZIENDE"));
}

TEST_F(FullyBufferedTest, FailedOrCancelledAddNewLeavesNoCurrentRow) {
  rs_->AddNew();
  rs_->CancelUpdate();
  EXPECT_THROW(Current(), std::runtime_error);
  rs_->MoveFirst();
  rs_->AddNew();
  // Id 1 already exists, so Update raises CDataErrorException and the failed row is not cached:
  // the count stays at the single row fetched on open.
  rs_->Field("ID") = int32_t{1};  // duplicate key
  EXPECT_THROW(rs_->Update(), MVDB::CDataErrorException);
  EXPECT_EQ(1, rs_->GetCachedRowCount());
  rs_->MoveFirst();
  EXPECT_EQ("A", Current());
}

TEST_F(FullyBufferedTest, EditWritesTheCachedRow) {
  rs_->MoveAbsolute(0);
  rs_->Edit();
  rs_->Field("CODICE") = "AA";
  rs_->Update();
  // Moving away and back rereads the cached row, which shows that the edit reached the cache as
  // well as the table.
  rs_->MoveNext();
  rs_->MovePrevious();
  EXPECT_EQ("AA", Current());
  EXPECT_EQ("AA", db_->ExecuteScalarString("SELECT CODICE FROM AZIENDE WHERE ID = 1"));
}

TEST_F(FullyBufferedTest, StackTraceSwitchAppendsAListing) {
  MVDB::StackTraceOnErrors = true;
  const std::string text = ThrownText<std::runtime_error>([&] {
    rs_->MovePrevious();
    rs_->MovePrevious();
  });
  // The switch is global, so it is turned off again for later tests. The text must start with the
  // bare message and a blank line, and carry more after it.
  MVDB::StackTraceOnErrors = false;
  EXPECT_EQ(0u, text.find("MovePrevious() called when at BOF\n\n"));
  EXPECT_GT(text.size(), std::string("MovePrevious() called when at BOF\n\n").size());
}

}  // namespace
