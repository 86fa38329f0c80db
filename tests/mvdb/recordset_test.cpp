// Forward-only recordsets against the embedded engine: the generated SQL, change tracking on
// real rows, key handling, column lookup, BLOBs and the values read back per column type.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "mvdb/db_interface.h"
#include "test_database.h"

namespace {

using mvdb_test::Connect;
using mvdb_test::CreateDatabaseFile;
using mvdb_test::RunAll;
using mvdb_test::TempDir;
using mvdb_test::ThrownText;
using MVDB::CDataErrorException;

// Each test gets a fresh CITY table with defaults on PROVINCE and INHABITANTS. It holds one row:
// id 5, 'Roma', with FLAG 'T' stored as 'T  ' in CHAR(3).
class RecordsetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDatabaseFile(path_);
    db_ = Connect(path_);
    // Any UPDATE that reaches the engine with an unchanged NAME is refused, so a test can
    // tell whether a statement was sent at all.
    RunAll(*db_, {"CREATE TABLE CITY (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
               "PROVINCE CHAR(2) DEFAULT 'XX', INHABITANTS INTEGER DEFAULT 42, "
               "FLAG CHAR(3))",
               "CREATE EXCEPTION SENT 'an update was sent'",
               "CREATE TRIGGER CITY_BU FOR CITY BEFORE UPDATE AS "
               "BEGIN IF (NEW.NAME IS NOT DISTINCT FROM OLD.NAME AND NEW.ID = OLD.ID) "
               "THEN EXCEPTION SENT; END",
               "INSERT INTO CITY (ID, NAME, FLAG) VALUES (5, 'Roma', 'T')"});
  }

  MVDB::RecordsetPtr OpenCity(int type, const std::string& key = "ID") {
    auto rs = db_->CreateRecordset(type);
    rs->Open("SELECT * FROM CITY ORDER BY ID", "CITY", key);
    return rs;
  }

  TempDir dir_;
  std::string path_ = dir_.File("test.fdb");
  std::shared_ptr<MVDB::DatabaseBase> db_;
};

TEST_F(RecordsetTest, EmptyTableOpensAtEofAndTakesNewRows) {
  db_->Execute("DELETE FROM CITY");
  auto rs = OpenCity(MVDB::FO_RW);
  // An empty result is at EOF and BOF together. AddNew still works, and Update leaves the
  // recordset at EOF.
  EXPECT_TRUE(rs->IsEOF());
  EXPECT_TRUE(rs->IsBOF());
  EXPECT_TRUE(rs->IsEmpty());
  rs->AddNew();
  rs->Field("ID") = int32_t{1};
  rs->Field("NAME") = "Bari";
  rs->Update();
  EXPECT_TRUE(rs->IsEOF());
  rs->Close();
  EXPECT_EQ("Bari", db_->ExecuteScalarString("SELECT NAME FROM CITY WHERE ID = 1"));
}

TEST_F(RecordsetTest, AddNewWithNothingSetIsRefusedAndReturnsToModeNone) {
  auto rs = OpenCity(MVDB::FO_RW);
  rs->AddNew();
  // A new row with no field set has nothing to insert. The refusal also ends the AddNew, so the
  // second Update finds no mode and Edit is accepted again.
  EXPECT_EQ("Called Update() with nothing to store in the database",
            ThrownText<std::runtime_error>([&] { rs->Update(); }));
  EXPECT_EQ("Called Update() without a previous call to Edit() orAddNew()",
            ThrownText<std::runtime_error>([&] { rs->Update(); }));
  EXPECT_NO_THROW(rs->Edit());  // mode None again
}

TEST_F(RecordsetTest, InsertNamesOnlyTheAssignedColumnsInResultOrder) {
  auto rs = OpenCity(MVDB::FO_RW);
  rs->AddNew();
  rs->Field("NAME") = "L'Aquila";  // assigned before ID, written after it
  rs->Field("ID") = int32_t{6};
  rs->Update();
  // Columns left NULL are not named, so their defaults apply.
  EXPECT_EQ("XX", db_->ExecuteScalarString("SELECT PROVINCE FROM CITY WHERE ID = 6"));
  EXPECT_EQ(42, db_->ExecuteScalar("SELECT INHABITANTS FROM CITY WHERE ID = 6"));
  EXPECT_EQ("L'Aquila", db_->ExecuteScalarString("SELECT NAME FROM CITY WHERE ID = 6"));
}

TEST_F(RecordsetTest, GeneratedTexts) {
  auto& db = static_cast<MVDB::DatabaseFirebird&>(*db_);
  // The cursor is driven directly, without a recordset, so the SQL texts can be checked without
  // running them.
  MVDB::DbInterfaceFirebird cursor(&db);
  cursor.Open(MVDB::FO_RW, "SELECT * FROM CITY", std::make_shared<MVDB::ParametersImpl>(), "CITY",
              "ID");
  MVDB::RowBuffer row(cursor.ColumnCount());
  cursor.ReadRow(row);
  // Nothing in the row just read is modified, so there is no UPDATE to build and the text is
  // empty.
  EXPECT_EQ("", cursor.BuildUpdateSQL(row));

  // Column lookup ignores case here. The WHERE still names the old key 5, read before ID was set
  // to 7, and the quote in Sant'Angelo is doubled.
  row[cursor.ColumnIndex("id")] = int32_t{7};
  row[cursor.ColumnIndex("name")] = "Sant'Angelo";
  EXPECT_EQ("UPDATE CITY SET ID = 7, NAME = 'Sant''Angelo' WHERE ID = 5",
            cursor.BuildUpdateSQL(row));

  // Nulling and accepting every column makes NULL the baseline. Only the two columns set next
  // count as changed, and they appear in result order, with true written as 'T'.
  for (MVDB::Variant& v : row) {
    v.SetNull();
    v.AcceptChanges();
  }
  row[cursor.ColumnIndex("FLAG")] = true;
  row[cursor.ColumnIndex("NAME")] = "O'Brien";
  EXPECT_EQ("INSERT INTO CITY (NAME, FLAG) VALUES ('O''Brien', 'T')", cursor.BuildInsertSQL(row));
  cursor.Close();
}

TEST_F(RecordsetTest, EditWithoutChangesSendsNothing) {
  auto rs = OpenCity(MVDB::FO_RW);
  rs->Edit();
  EXPECT_NO_THROW(rs->Update());  // the trigger would refuse an UPDATE
  rs->Edit();
  rs->Field("NAME") = "Roma";      // same bytes
  rs->Field("FLAG") = true;        // "T  " read from CHAR(3)
  rs->Field("ID") = int32_t{5};
  // Assigning the values already read counts as no change. True matches the padded 'T  ', so FLAG
  // is not modified and Update again sends nothing.
  EXPECT_FALSE(rs->Field("FLAG").IsModified());
  EXPECT_NO_THROW(rs->Update());
  rs->Close();
}

TEST_F(RecordsetTest, TextComparisonIsExact) {
  auto rs = OpenCity(MVDB::FO_RW);
  rs->Edit();
  rs->Field("NAME") = "ROMA";
  // ROMA differs from Roma only in case, so it counts as a change and the UPDATE is sent. An
  // unchanged NAME would have made the trigger refuse it.
  rs->Update();
  rs->Close();
  EXPECT_EQ("ROMA", db_->ExecuteScalarString("SELECT NAME FROM CITY WHERE ID = 5"));
}

TEST_F(RecordsetTest, KeyChangeAddressesTheRowByItsOldKey) {
  db_->BeginTransaction();
  auto rs = OpenCity(MVDB::FO_RW);
  rs->Edit();
  rs->Field("ID") = int32_t{7};
  // The UPDATE addresses the row by its old key 5. After success the new key is accepted, so ID no
  // longer counts as modified.
  rs->Update();
  EXPECT_FALSE(rs->Field("ID").IsModified());
  rs->Close();
  db_->Commit();
  EXPECT_EQ(0, db_->ExecuteScalar("SELECT COUNT(*) FROM CITY WHERE ID = 5"));
  EXPECT_EQ("Roma", db_->ExecuteScalarString("SELECT NAME FROM CITY WHERE ID = 7"));
}

TEST_F(RecordsetTest, FailedUpdateRevertsTheBuffer) {
  db_->Execute("INSERT INTO CITY (ID, NAME) VALUES (6, 'Napoli')");
  auto rs = OpenCity(MVDB::FO_RW);
  rs->Edit();
  rs->Field("ID") = int32_t{6};  // collides with the second row
  rs->Field("NAME") = "Milano";
  try {
    // The new key 6 is taken, so the engine refuses with UniqueKey.
    rs->Update();
    FAIL() << "nothing thrown";
  } catch (const CDataErrorException& e) {
    EXPECT_EQ(MVDB::UniqueKey, e.GetErrorKind());
  }
  // After the refusal the buffer holds the values read, ID 5 and Roma, with no pending change.
  EXPECT_EQ(5, rs->Field("ID").AsLong());
  EXPECT_EQ("Roma", rs->Field("NAME").AsString());
  EXPECT_FALSE(rs->Field("NAME").IsModified());
  rs->Close();
}

TEST_F(RecordsetTest, DeleteThenTheRowIsGone) {
  db_->Execute("INSERT INTO CITY (ID, NAME) VALUES (6, 'Napoli')");
  auto rs = OpenCity(MVDB::FO_RW);
  // Deleting the first row makes the buffer unusable: Field and Edit throw until MoveNext reaches
  // row 6. Only that row remains in the table.
  rs->Delete();
  const char kDeleted[] = "The current row has been deleted and it is not accessible any more";
  EXPECT_EQ(kDeleted, ThrownText<std::runtime_error>([&] { rs->Field("ID"); }));
  EXPECT_EQ(kDeleted, ThrownText<std::runtime_error>([&] { rs->Edit(); }));
  rs->MoveNext();
  EXPECT_EQ(6, rs->Field("ID").AsLong());
  rs->Close();
  EXPECT_EQ(1, db_->ExecuteScalar("SELECT COUNT(*) FROM CITY"));
}

TEST_F(RecordsetTest, KeyCheckIsCaseSensitiveButColumnSearchIsNot) {
  auto rs = db_->CreateRecordset(MVDB::FO_RW);
  // The key name must match the column's case exactly, so 'id' is refused at Open, while Field
  // finds 'id' and 'name' regardless of case.
  EXPECT_EQ("The resultset does not contain a column named as primaryKeyName",
            ThrownText<std::invalid_argument>(
                [&] { rs->Open("SELECT * FROM CITY", "CITY", "id"); }));
  auto ro = OpenCity(MVDB::FO_RO);
  EXPECT_EQ(5, ro->Field("id").AsLong());
  EXPECT_EQ("Roma", ro->Field("name").AsString());
  ro->Close();
}

TEST_F(RecordsetTest, OpenRefusals) {
  auto rs = db_->CreateRecordset(MVDB::FO_RW);
  // A read-write recordset needs a table name. Opening twice, closing twice and using an unopened
  // recordset each throw with their own text.
  EXPECT_EQ("You must supply tableName and primaryKeyName for a read-write recordset",
            ThrownText<std::invalid_argument>([&] { rs->Open("SELECT * FROM CITY", "", "ID"); }));
  auto ro = OpenCity(MVDB::FO_RO);
  EXPECT_EQ("Recordset already opened",
            ThrownText<std::runtime_error>([&] { ro->Open("SELECT * FROM CITY", "", ""); }));
  ro->Close();
  EXPECT_EQ("Recordset already closed", ThrownText<std::runtime_error>([&] { ro->Close(); }));
  EXPECT_EQ("This recordset is not opened", ThrownText<std::runtime_error>([&] { ro->IsEOF(); }));
  auto rw = db_->CreateRecordset(MVDB::FO_RW);
  EXPECT_EQ("This recordset is not opened", ThrownText<std::runtime_error>([&] { rw->AddNew(); }));
}

TEST_F(RecordsetTest, UndefinedMethodsOfTheReadOnlyKinds) {
  auto ro = OpenCity(MVDB::FO_RO);
  const char kUndefined[] = "Undefined method for this object";
  // The forward-only read-only kind refuses backward moves, AddNew and the cache count. The
  // read-write kind refuses MoveLast.
  EXPECT_EQ(kUndefined, ThrownText<std::logic_error>([&] { ro->MoveFirst(); }));
  EXPECT_EQ(kUndefined, ThrownText<std::logic_error>([&] { ro->MovePrevious(); }));
  EXPECT_EQ(kUndefined, ThrownText<std::logic_error>([&] { ro->AddNew(); }));
  EXPECT_EQ(kUndefined, ThrownText<std::logic_error>([&] { ro->GetCachedRowCount(); }));
  ro->Close();
  auto rw = OpenCity(MVDB::FO_RW);
  EXPECT_EQ(kUndefined, ThrownText<std::logic_error>([&] { rw->MoveLast(); }));
  rw->Close();
}

TEST_F(RecordsetTest, UnknownColumnCarriesItsName) {
  auto ro = OpenCity(MVDB::FO_RO);
  try {
    // The error kind is Generic, and the message ends with the missing column's name after a blank
    // line.
    ro->Field("NOPE");
    FAIL() << "nothing thrown";
  } catch (const CDataErrorException& e) {
    const std::string text = e.what();
    EXPECT_EQ(MVDB::Generic, e.GetErrorKind());
    const std::string tail = "\n\nADDITIONAL INFO: column name: NOPE";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(tail, text.substr(text.size() - tail.size())) << text;
  }
  ro->Close();
}

TEST_F(RecordsetTest, ForwardOnlyMovesToEof) {
  db_->Execute("INSERT INTO CITY (ID, NAME) VALUES (6, 'Napoli')");
  auto ro = OpenCity(MVDB::FO_RO);
  std::vector<std::string> names;
  // Rows come in ID order. After the last MoveNext the cursor is at EOF but not at BOF, and one
  // more MoveNext throws.
  while (!ro->IsEOF()) {
    names.push_back(ro->Field("NAME").AsString());
    ro->MoveNext();
  }
  EXPECT_EQ((std::vector<std::string>{"Roma", "Napoli"}), names);
  EXPECT_FALSE(ro->IsBOF());
  EXPECT_EQ("MoveNext() called when at EOF", ThrownText<std::runtime_error>([&] { ro->MoveNext(); }));
  ro->Close();
}

TEST_F(RecordsetTest, RepeatableRecordsetRereadsAndStaysOutOfTheExplicitTransaction) {
  auto rs = db_->CreateRecordset(MVDB::RFO_RO);
  rs->Open("SELECT NAME FROM CITY", "", "");
  // One MoveNext past the single row gives EOF; MoveFirst then reads the result again from the
  // start.
  rs->MoveNext();
  EXPECT_TRUE(rs->IsEOF());
  rs->MoveFirst();
  EXPECT_EQ("Roma", rs->Field("NAME").AsString());
  rs->Close();
  db_->BeginTransaction();
  // The same recordset, reopened after BeginTransaction, is refused with this exact text.
  EXPECT_EQ("Unable to open a repeteable forward only recordset inside an expliciti transaction",
            ThrownText<std::runtime_error>([&] { rs->Open("SELECT NAME FROM CITY", "", ""); }));
  db_->Rollback();
}

TEST_F(RecordsetTest, RecordsetInsideTheExplicitTransactionSeesItsRows) {
  db_->BeginTransaction();
  db_->Execute("INSERT INTO CITY (ID, NAME) VALUES (6, 'Napoli')");
  // Opened inside the transaction, the recordset sees the uncommitted row 6. The rollback leaves
  // only row 5.
  auto rs = OpenCity(MVDB::FO_RO);
  rs->MoveNext();
  EXPECT_EQ("Napoli", rs->Field("NAME").AsString());
  rs->Close();
  db_->Rollback();
  EXPECT_EQ(1, db_->ExecuteScalar("SELECT COUNT(*) FROM CITY"));
}

TEST_F(RecordsetTest, ValuesReadPerColumnType) {
  // One row with a value for each type, with N left NULL. The timestamp is the last fraction of
  // the last day of year 9999.
  RunAll(*db_, {"CREATE TABLE ALLTYPES (ID INTEGER NOT NULL PRIMARY KEY, S SMALLINT, L BIGINT, "
             "F FLOAT, D DOUBLE PRECISION, C CHAR(3), V VARCHAR(10), TS TIMESTAMP, DT DATE, "
             "N INTEGER)",
             "INSERT INTO ALLTYPES VALUES (1, -2, 9000000000, 0.5, 22.25, 'T', 'v', "
             "'9999-12-31 23:59:59.9999', '2012-03-15', NULL)"});
  auto rs = db_->CreateRecordset(MVDB::FO_RO);
  rs->Open("SELECT * FROM ALLTYPES", "", "");
  struct Case {
    const char* column;
    MVDB::VariantType type;
  };
  const Case cases[] = {{"ID", MVDB::vtInteger},   {"S", MVDB::vtSmallInt},
                        {"L", MVDB::vtLargeInt},   {"F", MVDB::vtFloat},
                        {"D", MVDB::vtDouble},     {"C", MVDB::vtString},
                        {"V", MVDB::vtString},     {"TS", MVDB::vtTimestamp},
                        {"N", MVDB::vtNull}};
  // DT is left out of the cases and checked on its own below.
  for (const Case& c : cases) EXPECT_EQ(c.type, rs->Field(c.column).GetType()) << c.column;
  // CHAR(3) comes back padded with spaces to its declared length.
  EXPECT_EQ("T  ", rs->Field("C").AsString());
  EXPECT_EQ(9000000000LL, rs->Field("L").AsLargeInt());
  const MVDB::Timestamp ts = rs->Field("TS").AsTimestamp();
  EXPECT_EQ(9999, ts.Year());
  // Time of day in units of 1/10000 second: 24 * 3600 * 10000 - 1 = 863999999 for 23:59:59.9999.
  EXPECT_EQ(863999999, ts.GetTime());
  // A DATE column is not read: the shared value keeps what it held.
  rs->Field("D");
  EXPECT_EQ(MVDB::vtDouble, rs->Field("DT").GetType());
  rs->Close();
}

// A UTF8 CHAR(n) travels in 4 bytes a character; what comes back is the n characters the
// engine padded to, accented ones included, not the whole buffer.
TEST_F(RecordsetTest, Utf8FixedTextsKeepTheirDeclaredLength) {
  RunAll(*db_, {"CREATE TABLE FLAGS (ID INTEGER NOT NULL PRIMARY KEY, "
             "C1 CHAR(1) CHARACTER SET UTF8, C3 CHAR(3) CHARACTER SET UTF8)",
             "INSERT INTO FLAGS VALUES (1, 'T', 'T')",
             "INSERT INTO FLAGS VALUES (2, '\xC3\xA8', '\xC3\xA8')",
             "INSERT INTO FLAGS VALUES (3, 'F', '\xC3\xA8\xC3\xA8\xC3\xA8')"});
  struct Case {
    int id;
    const char* c1;
    const char* c3;
  };
  // Row 2's single è is two bytes but one character, so C3 gets two padding spaces. Row 3's three
  // è fill C3 exactly with six bytes.
  const Case cases[] = {{1, "T", "T  "},
                        {2, "\xC3\xA8", "\xC3\xA8  "},
                        {3, "F", "\xC3\xA8\xC3\xA8\xC3\xA8"}};
  auto rs = db_->CreateRecordset(MVDB::FO_RO);
  rs->Open("SELECT * FROM FLAGS ORDER BY ID", "", "");
  for (const Case& c : cases) {
    // Stops the test if fewer rows than cases came back.
    ASSERT_FALSE(rs->IsEOF());
    EXPECT_EQ(c.id, rs->Field("ID").AsLong());
    EXPECT_EQ(c.c1, rs->Field("C1").AsString()) << c.id;
    EXPECT_EQ(c.c3, rs->Field("C3").AsString()) << c.id;
    rs->MoveNext();
  }
  rs->Close();
}

TEST_F(RecordsetTest, TimestampsRoundTripAtTheCalendarLimits) {
  RunAll(*db_, {"CREATE TABLE STAMPS (ID INTEGER NOT NULL PRIMARY KEY, TS TIMESTAMP)"});
  // Year 1, the day before 1900 with a fraction of 1, a leap day, and the last instant of year
  // 9999.
  const MVDB::Timestamp stamps[] = {MVDB::Timestamp(1, 1, 1, 0, 0, 0, 0),
                                    MVDB::Timestamp(1899, 12, 31, 12, 0, 0, 1),
                                    MVDB::Timestamp(2012, 2, 29, 10, 15, 30, 0),
                                    MVDB::Timestamp(9999, 12, 31, 23, 59, 59, 9999)};
  auto rs = db_->CreateRecordset(MVDB::FO_RW);
  rs->Open("SELECT * FROM STAMPS", "STAMPS", "ID");
  for (int i = 0; i < 4; ++i) {
    rs->AddNew();
    rs->Field("ID") = int32_t{i};
    rs->Field("TS") = stamps[i];
    rs->Update();
  }
  rs->Close();
  auto ro = db_->CreateRecordset(MVDB::FO_RO);
  ro->Open("SELECT TS FROM STAMPS ORDER BY ID", "", "");
  // Both i and the cursor advance on each pass, and rows come back in id order, matching the
  // array.
  for (int i = 0; i < 4; ++i, ro->MoveNext()) {
    const MVDB::Timestamp got = ro->Field("TS").AsTimestamp();
    // Date and time are compared separately, so a failure shows which part changed.
    EXPECT_EQ(stamps[i].GetDate(), got.GetDate()) << i;
    EXPECT_EQ(stamps[i].GetTime(), got.GetTime()) << i;
  }
  ro->Close();
}

TEST_F(RecordsetTest, BlobRoundTripBeyondOnePiece) {
  RunAll(*db_, {"CREATE TABLE DOC (ID INTEGER NOT NULL PRIMARY KEY, BODY BLOB SUB_TYPE 0)"});
  std::vector<unsigned char> bytes(20000);
  // Adding i / 251 shifts the pattern every 251 bytes, so it does not repeat with the 256-byte
  // period of i * 7 alone.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + i / 251);
  // The insert runs in an explicit transaction that is committed before the read-back.
  db_->BeginTransaction();
  auto rs = db_->CreateRecordset(MVDB::FO_RW);
  rs->Open("SELECT * FROM DOC", "DOC", "ID");
  rs->AddNew();
  rs->Field("ID") = int32_t{1};
  rs->Field("BODY").SetBinary(bytes);
  rs->Update();
  rs->Close();
  db_->Commit();

  auto ro = db_->CreateRecordset(MVDB::FO_RO);
  ro->Open("SELECT BODY FROM DOC", "", "");
  EXPECT_EQ(bytes, ro->Field("BODY").AsBinary());
  ro->Close();

  // Changing it writes a new BLOB through UPDATE.
  bytes.resize(9000);
  auto rw = db_->CreateRecordset(MVDB::FO_RW);
  rw->Open("SELECT * FROM DOC", "DOC", "ID");
  rw->Edit();
  rw->Field("BODY").SetBinary(bytes);
  rw->Update();
  rw->Close();
  // The new BLOB replaces the old one: the stored length is the 9000 bytes kept by resize.
  EXPECT_EQ(9000, db_->ExecuteScalar("SELECT OCTET_LENGTH(BODY) FROM DOC"));
}

}  // namespace
