// The database object against the embedded engine: transactions, statements, statistics,
// error kinds, backup and restore.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "test_database.h"

namespace {

using mvdb_test::Connect;
using mvdb_test::CreateDatabaseFile;
using mvdb_test::RunAll;
using mvdb_test::TempDir;
using mvdb_test::ThrownText;
using MVDB::CDataErrorException;

// Each test gets a new database file in its own folder holding table T (ID as primary key, NAME)
// and a connection db_ to it.
class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDatabaseFile(path_);
    db_ = Connect(path_);
    RunAll(*db_, {"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))"});
  }

  int Count(MVDB::DatabaseBase& db) { return db.ExecuteScalar("SELECT COUNT(*) FROM T"); }

  // dir_ is declared before path_, so the folder exists when path_ is built from it.
  TempDir dir_;
  std::string path_ = dir_.File("test.fdb");
  std::shared_ptr<MVDB::DatabaseBase> db_;
};

// The rejected second begin leaves the first transaction open and usable; after Commit the object
// is back to having none.
TEST_F(DatabaseTest, TransactionMisuseTexts) {
  EXPECT_EQ("No pending transaction to commit",
            ThrownText<std::logic_error>([&] { db_->Commit(); }));
  EXPECT_EQ("No pending transaction to rollback",
            ThrownText<std::logic_error>([&] { db_->Rollback(); }));
  db_->BeginTransaction();
  EXPECT_EQ("A transaction is already started",
            ThrownText<std::logic_error>([&] { db_->BeginTransaction(); }));
  // The first transaction is still open and usable.
  db_->Execute("INSERT INTO T (ID) VALUES (1)");
  db_->Commit();
  EXPECT_EQ("No pending transaction to commit",
            ThrownText<std::logic_error>([&] { db_->Commit(); }));
  EXPECT_EQ("No pending transaction to rollback",
            ThrownText<std::logic_error>([&] { db_->Rollback(); }));
  EXPECT_EQ(1, Count(*db_));
}

// db_ is released with no Commit or Disconnect, yet a second connection finds the row: a statement
// run with no explicit transaction is committed when it finishes.
TEST_F(DatabaseTest, StatementOutsideTransactionCommitsAtOnce) {
  db_->Execute("INSERT INTO T (ID, NAME) VALUES (1, 'uno')");
  db_.reset();  // the program ends
  auto other = Connect(path_);
  EXPECT_EQ(1, Count(*other));
  EXPECT_EQ("uno", other->ExecuteScalarString("SELECT NAME FROM T WHERE ID = 1"));
}

TEST_F(DatabaseTest, RollbackLeavesNoTrace) {
  db_->BeginTransaction();
  db_->Execute("INSERT INTO T (ID) VALUES (1)");
  EXPECT_EQ(1, Count(*db_));  // visible inside its own transaction
  db_->Rollback();
  EXPECT_EQ(0, Count(*db_));
}

TEST_F(DatabaseTest, ExplicitTransactionIsInvisibleToOthersUntilCommit) {
  auto other = Connect(path_);
  db_->BeginTransaction();
  db_->Execute("INSERT INTO T (ID) VALUES (1)");
  EXPECT_EQ(0, Count(*other));
  db_->Commit();
  EXPECT_EQ(1, Count(*other));
}

// A ? marker run with no parameters object fails in the engine with kind Generic and inserts
// nothing.
TEST_F(DatabaseTest, MarkerWithoutParametersIsAnEngineError) {
  try {
    db_->Execute("INSERT INTO T (ID) VALUES (?)");
    FAIL() << "nothing thrown";
  } catch (const CDataErrorException& e) {
    EXPECT_EQ(MVDB::Generic, e.GetErrorKind());
  }
  EXPECT_EQ(0, Count(*db_));
}

// One value of each C++ type is bound to its column; slot 7 is never set and arrives as NULL. The
// timestamp's last field is in ten-thousandths of a second, hence .1234 in the comparison.
TEST_F(DatabaseTest, ParametersOfEveryTypeAreBound) {
  RunAll(*db_, {"CREATE TABLE P (S SMALLINT, I INTEGER, L BIGINT, F FLOAT, D DOUBLE PRECISION, "
             "V VARCHAR(20), TS TIMESTAMP, N INTEGER)"});
  auto params = std::make_shared<MVDB::ParametersImpl>(8);
  (*params)[0] = int16_t{-3};
  (*params)[1] = int32_t{123456};
  (*params)[2] = int64_t{9000000000LL};
  (*params)[3] = 0.5f;
  (*params)[4] = 22.25;
  (*params)[5] = "L'Aquila";
  (*params)[6] = MVDB::Timestamp(2012, 3, 15, 10, 15, 30, 1234);
  db_->Execute("INSERT INTO P VALUES (?, ?, ?, ?, ?, ?, ?, ?)", params);
  EXPECT_EQ(1, db_->ExecuteScalar("SELECT COUNT(*) FROM P WHERE S = -3 AND I = 123456 AND "
                                  "L = 9000000000 AND F = 0.5 AND D = 22.25 AND "
                                  "V = 'L''Aquila' AND TS = '2012-03-15 10:15:30.1234' AND "
                                  "N IS NULL"));
  auto where = std::make_shared<MVDB::ParametersImpl>(1);
  (*where)[0] = "123456";  // the engine converts a text to the marker's type
  EXPECT_EQ(-3, db_->ExecuteScalar("SELECT S FROM P WHERE I = ?", where));
}

TEST_F(DatabaseTest, ScalarReadsLow32BitsAndText) {
  // Only the low 32 bits of a BIGINT are kept: 4294967301 is 2^32 + 5, so 5 comes back.
  EXPECT_EQ(5, db_->ExecuteScalar("SELECT CAST(4294967301 AS BIGINT) FROM RDB$DATABASE"));
  EXPECT_EQ("abc", db_->ExecuteScalarString("SELECT 'abc' FROM RDB$DATABASE"));
}

TEST_F(DatabaseTest, UnhandledRecordsetType) {
  EXPECT_EQ("Unhandled recordset type",
            ThrownText<std::invalid_argument>([&] { db_->CreateRecordset(4); }));
  EXPECT_EQ("Unhandled recordset type",
            ThrownText<std::invalid_argument>([&] { db_->CreateRecordset(-1); }));
}

// The test makes its own SP_SET_STATISTICS_TABLE that logs each name, so the log rows show one
// call per name: none for an empty list, two for two names.
TEST_F(DatabaseTest, UpdateTableStatisticsCallsTheProcedurePerName) {
  RunAll(*db_, {"CREATE TABLE STATS_LOG (NAME VARCHAR(63))",
             "CREATE PROCEDURE SP_SET_STATISTICS_TABLE (NAME VARCHAR(63)) AS "
             "BEGIN INSERT INTO STATS_LOG VALUES (:NAME); END"});
  db_->UpdateTableStatistics({});
  EXPECT_EQ(0, db_->ExecuteScalar("SELECT COUNT(*) FROM STATS_LOG"));
  db_->UpdateTableStatistics({"T", "STATS_LOG"});
  EXPECT_EQ(2, db_->ExecuteScalar("SELECT COUNT(*) FROM STATS_LOG"));
}

// Run inside the explicit transaction and committed with it; with one distinct key in T, the
// statistic stored for its primary-key index is 1.
TEST_F(DatabaseTest, RecomputeIndexStatisticsJoinsTheExplicitTransaction) {
  db_->Execute("INSERT INTO T (ID) VALUES (1)");
  db_->BeginTransaction();
  db_->RecomputeIndexStatistics();
  db_->Commit();
  EXPECT_EQ(1, db_->ExecuteScalar(
                   "SELECT COUNT(*) FROM RDB$INDICES I JOIN RDB$RELATION_CONSTRAINTS C "
                   "ON C.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                   "WHERE C.RDB$RELATION_NAME = 'T' AND I.RDB$STATISTICS = 1"));
}

// Every failing statement must report its kind and an ORIGIN part naming a Statement method, and
// carry no ADDITIONAL INFO part. The CHILD insert with QTY 0 leaves T_ID NULL so only the check
// fails, and the one with T_ID 99 leaves QTY NULL so only the foreign key fails.
TEST_F(DatabaseTest, ConstraintViolationsHaveTheirKinds) {
  RunAll(*db_, {"CREATE TABLE CHILD (ID INTEGER NOT NULL PRIMARY KEY, T_ID INTEGER "
             "REFERENCES T (ID), QTY INTEGER CHECK (QTY > 0))",
             "CREATE EXCEPTION NO_WAY 'no way'",
             "CREATE TABLE GUARDED (ID INTEGER)",
             "CREATE TRIGGER GUARDED_BI FOR GUARDED BEFORE INSERT AS "
             "BEGIN EXCEPTION NO_WAY; END",
             "INSERT INTO T (ID) VALUES (1)"});
  struct Case {
    const char* sql;
    int kind;
  };
  const Case cases[] = {
      {"INSERT INTO T (ID) VALUES (1)", MVDB::UniqueKey},
      {"INSERT INTO CHILD (ID, T_ID) VALUES (1, 99)", MVDB::ForeignKey},
      {"INSERT INTO CHILD (ID, QTY) VALUES (2, 0)", MVDB::CheckConstraint},
      {"INSERT INTO GUARDED (ID) VALUES (1)", MVDB::UserException},
      {"INSERT INTO NO_SUCH_TABLE (ID) VALUES (1)", MVDB::Generic},
  };
  db_->BeginTransaction();
  for (const Case& c : cases) {
    try {
      db_->Execute(c.sql);
      ADD_FAILURE() << "nothing thrown: " << c.sql;
    } catch (const CDataErrorException& e) {
      const std::string text = e.what();
      EXPECT_EQ(c.kind, e.GetErrorKind()) << c.sql << "\n" << text;
      EXPECT_NE(std::string::npos, text.find("\n\nORIGIN: Statement::")) << text;
      EXPECT_EQ(std::string::npos, text.find("ADDITIONAL INFO")) << text;
    }
  }
  // A failed statement leaves the explicit transaction open.
  db_->Execute("INSERT INTO T (ID) VALUES (2)");
  db_->Commit();
  EXPECT_EQ(2, Count(*db_));
}

// With no explicit transaction the block runs in its own: its first insert succeeds, its second
// breaks the key, and the whole block is undone, leaving only row 1.
TEST_F(DatabaseTest, FailedOwnTransactionIsRolledBack) {
  RunAll(*db_, {"INSERT INTO T (ID) VALUES (1)"});
  EXPECT_THROW(db_->Execute("EXECUTE BLOCK AS BEGIN INSERT INTO T (ID) VALUES (2); "
                            "INSERT INTO T (ID) VALUES (1); END"),
               CDataErrorException);
  EXPECT_EQ(1, Count(*db_));
}

// The message must not contain the password passed in, and the object stays disconnected.
TEST_F(DatabaseTest, MissingDatabaseFileIsAnIoError) {
  auto missing = MVDB::CreateFirebirdDatabase("", dir_.File("missing.fdb"), "MERVO", "secret",
                                              "");
  try {
    missing->Connect();
    FAIL() << "nothing thrown";
  } catch (const CDataErrorException& e) {
    EXPECT_EQ(MVDB::IoError, e.GetErrorKind()) << e.what();
    EXPECT_EQ(std::string::npos, std::string(e.what()).find("secret"));
  }
  EXPECT_FALSE(missing->IsConnected());
}

// Backup and then restore into a new file keep the data, and the restored database has a page size
// of 8192.
TEST_F(DatabaseTest, BackupRestoresIntoANewFile) {
  db_->Execute("INSERT INTO T (ID, NAME) VALUES (7, 'sette')");
  const std::string backup = dir_.File("test.fbk");
  db_->Backup(backup);
  ASSERT_TRUE(std::filesystem::exists(backup));
  const std::string restored = dir_.File("restored.fdb");
  MVDB::RestoreFirebirdDatabase(backup, restored, "", "MERVO", "");
  auto copy = Connect(restored);
  EXPECT_EQ("sette", copy->ExecuteScalarString("SELECT NAME FROM T WHERE ID = 7"));
  EXPECT_EQ(8192, copy->ExecuteScalar("SELECT MON$PAGE_SIZE FROM MON$DATABASE"));
}

TEST_F(DatabaseTest, RestoreOverAnExistingFileFails) {
  const std::string backup = dir_.File("test.fbk");
  db_->Backup(backup);
  // Restoring onto the path of the live test database must throw.
  EXPECT_THROW(MVDB::RestoreFirebirdDatabase(backup, path_, "", "MERVO", ""), std::exception);
}

// The same object can Connect again after Disconnect and query as before.
TEST_F(DatabaseTest, DisconnectAndReconnect) {
  EXPECT_TRUE(db_->IsConnected());
  db_->Disconnect();
  EXPECT_FALSE(db_->IsConnected());
  db_->Connect();
  EXPECT_EQ(0, Count(*db_));
}

}  // namespace
