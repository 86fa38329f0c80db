// TransactionScope and ScopedRecordset against the embedded engine: what is left open
// (or not) when their scope ends normally, by an error, after a hand-made end, or moved.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "mvdb/scoped_recordset.h"
#include "mvdb/transaction_scope.h"
#include "test_database.h"

namespace {

using mvdb_test::Connect;
using mvdb_test::CreateDatabaseFile;
using mvdb_test::RunAll;
using mvdb_test::TempDir;

class ScopesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDatabaseFile(path_);
    db_ = Connect(path_);
    RunAll(*db_, {"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))",
                  "INSERT INTO T (ID, NAME) VALUES (1, 'uno')"});
  }

  int Rows() { return db_->ExecuteScalar("SELECT COUNT(*) FROM T"); }
  // Transactions this connection has running (the query's own included).
  int RunningTransactions() {
    return db_->ExecuteScalar("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
  }
  bool InTransaction() {
    try {
      db_->BeginTransaction();
    } catch (const std::logic_error&) {
      return true;
    }
    db_->Rollback();
    return false;
  }

  TempDir dir_;
  std::string path_ = dir_.File("test.fdb");
  std::shared_ptr<MVDB::DatabaseBase> db_;
};

TEST_F(ScopesTest, TransactionScopeKeepsOnlyWhatWasCommitted) {
  struct Case {
    const char* name;
    bool commit;
    bool rollbackByHand;
    bool fail;
    int rowsAfter;
  };
  const Case cases[] = {
      {"committed", true, false, false, 2},
      {"left open", false, false, false, 1},
      {"ended by an error", false, false, true, 1},
      {"rolled back by hand, then its end", false, true, false, 1},
      {"committed, then an error", true, false, true, 2},
  };
  int id = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = Rows();
    try {
      MVDB::TransactionScope scope(*db_);
      EXPECT_TRUE(scope.IsOpen());
      db_->Execute("INSERT INTO T (ID) VALUES (" + std::to_string(id++) + ")");
      if (c.commit) scope.Commit();
      if (c.rollbackByHand) scope.Rollback();
      EXPECT_EQ(c.commit || c.rollbackByHand, !scope.IsOpen());
      if (c.fail) throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(before - 1 + c.rowsAfter, Rows());
    EXPECT_FALSE(InTransaction());
  }
}

TEST_F(ScopesTest, EndedTransactionScopeRefusesASecondEnd) {
  MVDB::TransactionScope scope(*db_);
  scope.Commit();
  EXPECT_THROW(scope.Commit(), std::logic_error);
  EXPECT_THROW(scope.Rollback(), std::logic_error);
}

TEST_F(ScopesTest, MovedTransactionScopeIsEndedByItsNewOwnerOnly) {
  std::optional<MVDB::TransactionScope> held;
  {
    MVDB::TransactionScope scope(*db_);
    db_->Execute("INSERT INTO T (ID) VALUES (2)");
    held.emplace(std::move(scope));
    EXPECT_FALSE(scope.IsOpen());
  }
  // The moved-from scope ended without touching the transaction.
  EXPECT_TRUE(InTransaction());
  held->Commit();
  EXPECT_EQ(2, Rows());
}

TEST_F(ScopesTest, ScopedRecordsetIsClosedHoweverItsScopeEnds) {
  const int baseline = RunningTransactions();
  // Outside the explicit transaction an open read-only recordset holds a read
  // transaction of its own: a running transaction more on the connection.
  for (const bool fail : {false, true}) {
    SCOPED_TRACE(fail ? "ended by an error" : "ended normally");
    try {
      MVDB::ScopedRecordset rs(*db_, MVDB::FO_RO, "SELECT ID FROM T", "", "");
      EXPECT_TRUE(rs.IsOpen());
      EXPECT_EQ(1, rs->Field("ID").AsLong());
      EXPECT_EQ(baseline + 1, RunningTransactions());
      if (fail) throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(baseline, RunningTransactions());
  }
}

TEST_F(ScopesTest, ScopedRecordsetClosedByHandOrMovedIsClosedOnce) {
  const int baseline = RunningTransactions();
  MVDB::ScopedRecordset outer;
  EXPECT_FALSE(outer.IsOpen());
  {
    MVDB::ScopedRecordset rs(*db_, MVDB::FO_RW, "SELECT * FROM T", "T", "ID");
    outer = std::move(rs);
    EXPECT_FALSE(rs.IsOpen());
  }
  // The moved-from one closed nothing.
  EXPECT_TRUE(outer.IsOpen());
  EXPECT_EQ("uno", outer->Field("NAME").AsString());
  outer.Close();
  EXPECT_FALSE(outer.IsOpen());
  outer.Close();  // nothing more to do
  EXPECT_EQ(baseline, RunningTransactions());
  // A closed recordset can be opened again by a new scope.
  outer = MVDB::ScopedRecordset(*db_, MVDB::FO_RO, "SELECT COUNT(*) AS N FROM T", "", "");
  EXPECT_EQ(1, outer->Field("N").AsLong());
}

}  // namespace
