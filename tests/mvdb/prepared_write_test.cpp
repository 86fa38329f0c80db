// The recordsets' writes as prepared statements: one per shape, reused row after row; a
// failure still shows the literal text; values too long for a literal; metadata changes on
// tables the writes used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mvdb/database_firebird.h"
#include "mvdb/db_interface.h"
#include "test_database.h"

namespace {

using mvdb_test::Connect;
using mvdb_test::CreateDatabaseFile;
using mvdb_test::RunAll;
using mvdb_test::TempDir;
using MVDB::CDataErrorException;

// Each test gets a fresh NOTE table with a text BLOB, a binary BLOB and an AMOUNT defaulting to 0,
// plus one row with id 5.
class PreparedWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDatabaseFile(path_);
    db_ = Connect(path_);
    RunAll(*db_, {"CREATE TABLE NOTE (ID INTEGER NOT NULL PRIMARY KEY, TITLE VARCHAR(40), "
                  "BODY BLOB SUB_TYPE TEXT CHARACTER SET UTF8, DATA BLOB SUB_TYPE 0, "
                  "AMOUNT NUMERIC(15,2) DEFAULT 0)",
                  "INSERT INTO NOTE (ID, TITLE) VALUES (5, 'cinque')"});
  }

  // Assumes Connect gives a Firebird database; the cast is what reaches WriteStatements.
  MVDB::DatabaseFirebird& Db() { return static_cast<MVDB::DatabaseFirebird&>(*db_); }

  MVDB::RecordsetPtr Open(const std::string& where = "") {
    auto rs = db_->CreateRecordset(MVDB::FO_RW);
    // The where text is appended directly, so callers pass it with a leading space.
    rs->Open("SELECT * FROM NOTE" + where, "NOTE", "ID");
    return rs;
  }

  // The column of row id as the bytes stored.
  std::string Stored(int id, const char* column) {
    auto rs = db_->CreateRecordset(MVDB::FO_RO);
    rs->Open("SELECT " + std::string(column) + " FROM NOTE WHERE ID = " + std::to_string(id), "", "");
    // The bytes are a reference into the recordset, so they are copied into text before Close.
    // Reading through AsBinary also compares the text column byte for byte.
    const std::vector<unsigned char>& bytes = rs->Field(column).AsBinary();
    std::string text(bytes.begin(), bytes.end());
    rs->Close();
    return text;
  }

  TempDir dir_;
  std::string path_ = dir_.File("note.fdb");
  std::shared_ptr<MVDB::DatabaseBase> db_;
};

TEST_F(PreparedWriteTest, OneStatementPerShapeReusedRowAfterRow) {
  db_->BeginTransaction();
  auto rs = Open(" WHERE ID = 5");
  for (int id = 10; id < 110; ++id) {
    rs->AddNew();
    rs->Field("ID") = int32_t{id};
    rs->Field("TITLE") = "riga " + std::to_string(id);
    // Ids 10 to 99 name ID and TITLE, while ids 100 to 109 also name AMOUNT. That gives two
    // shapes, hence two statements. 100 / 8.0 = 12.5 reads back as 12.50, while id 99 keeps the
    // default 0.00.
    if (id >= 100) rs->Field("AMOUNT") = id / 8.0;  // another set of named columns
    rs->Update();
  }
  rs->Close();
  db_->Commit();
  EXPECT_EQ(2u, Db().WriteStatements().Size());
  // The 100 inserted rows plus row 5 from SetUp.
  EXPECT_EQ(101, db_->ExecuteScalar("SELECT COUNT(*) FROM NOTE"));
  EXPECT_EQ("12.50", db_->ExecuteScalarString("SELECT CAST(AMOUNT AS VARCHAR(20)) FROM NOTE WHERE ID = 100"));
  EXPECT_EQ("0.00", db_->ExecuteScalarString("SELECT CAST(AMOUNT AS VARCHAR(20)) FROM NOTE WHERE ID = 99"));
}

TEST_F(PreparedWriteTest, FailuresShowTheLiteralText) {
  auto rs = Open();
  rs->AddNew();
  // Id 5 collides with the row from SetUp. The reported SQL shows the values inline, with the
  // quote in l'altra doubled.
  rs->Field("ID") = int32_t{5};
  rs->Field("TITLE") = "l'altra";
  rs->Field("AMOUNT") = 1.5;
  try {
    rs->Update();
    FAIL() << "nothing thrown";
  } catch (const CDataErrorException& e) {
    EXPECT_EQ(MVDB::UniqueKey, e.GetErrorKind());
    const std::string text = e.what();
    EXPECT_NE(std::string::npos,
              text.find("SQL: INSERT INTO NOTE (ID, TITLE, AMOUNT) VALUES (5, 'l''altra', 1.5)\n"))
        << text;
    EXPECT_NE(std::string::npos, text.find("\n\nORIGIN: Statement::Execute")) << text;
  }
  rs->Close();
  rs = Open(" WHERE ID = 5");
  rs->Edit();
  // 41 characters exceed VARCHAR(40), so the engine refuses the UPDATE, and the message again
  // carries it as literal text.
  rs->Field("TITLE") = std::string(41, 'x');
  try {
    rs->Update();
    FAIL() << "nothing thrown";
  } catch (const CDataErrorException& e) {
    const std::string text = e.what();
    EXPECT_NE(std::string::npos,
              text.find("SQL: UPDATE NOTE SET TITLE = '" + std::string(41, 'x') + "' WHERE ID = 5\n"))
        << text;
  }
  rs->Close();
}

TEST_F(PreparedWriteTest, NotesAndBlobsLongerThanAnyLiteral) {
  std::string note;
  // The loop stops once the note passes 200000 bytes. The multi-byte characters make its byte
  // count larger than its character count.
  for (int i = 0; note.size() <= 200000; ++i) note += "Nota n. " + std::to_string(i) + ": l'è più “lunga” €\n";
  std::vector<unsigned char> data(300000);
  // i * 7 truncated to a byte cycles through all 256 values, since 7 and 256 share no factor.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7);
  auto rs = Open(" WHERE ID = 5");
  rs->AddNew();
  rs->Field("ID") = int32_t{6};
  rs->Field("BODY") = note;
  rs->Field("DATA").SetBinary(data);
  rs->Update();
  // The Edit follows straight on the inserted row and doubles the text, so the UPDATE carries an
  // even longer value.
  rs->Edit();
  rs->Field("BODY") = note + note;
  rs->Update();
  rs->Close();
  EXPECT_EQ(note + note, Stored(6, "BODY"));
  EXPECT_EQ(std::string(data.begin(), data.end()), Stored(6, "DATA"));
}

TEST_F(PreparedWriteTest, TablesTheWritesUsedCanBeDropped) {
  db_->Execute("CREATE TABLE WORK_ROWS (ID INTEGER NOT NULL PRIMARY KEY, LINK INTEGER)");
  auto rs = db_->CreateRecordset(MVDB::FO_RW);
  rs->Open("SELECT * FROM WORK_ROWS", "WORK_ROWS", "ID");
  rs->AddNew();
  rs->Field("ID") = int32_t{1};
  rs->Update();
  rs->Close();
  // The table was written through a recordset. Dropping it on the same connection must succeed and
  // leave no RDB$RELATIONS entry.
  EXPECT_NO_THROW(db_->Execute("DROP TABLE WORK_ROWS"));
  EXPECT_EQ(0, db_->ExecuteScalar(
                   "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'WORK_ROWS'"));
}

}  // namespace
