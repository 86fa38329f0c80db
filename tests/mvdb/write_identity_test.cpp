// The recordsets' prepared writes store exactly what the literal texts they stand for store:
// every case is written once through the literal INSERT or UPDATE text (run as a text) into
// one table and once through the recordset's write into a twin table; then the engine
// compares the two tables column by column.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "mvdb/database_firebird.h"
#include "mvdb/db_interface.h"
#include "mvdb/errors.h"
#include "test_database.h"

namespace {

using mvdb_test::Connect;
using mvdb_test::CreateDatabaseFile;
using mvdb_test::TempDir;
using MVDB::Variant;

// Both tables get this same column list, so each row written both ways can be compared column by
// column; DEF and DEFN have defaults that apply only when a write leaves them out.
const char kColumns[] =
    "(ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(100) CHARACTER SET UTF8, "
    "C CHAR(10) CHARACTER SET UTF8, S0 VARCHAR(60), I INTEGER, SI SMALLINT, BI BIGINT, "
    "N NUMERIC(15,2), N4 NUMERIC(18,4), D DOUBLE PRECISION, F FLOAT, TS TIMESTAMP, DT DATE, "
    "M BLOB SUB_TYPE TEXT CHARACTER SET UTF8, B BLOB SUB_TYPE 0, "
    "DEF VARCHAR(10) DEFAULT 'dflt', DEFN INTEGER DEFAULT 7)";
// Every column but ID, which serves as the join key in Differences.
const std::vector<std::string> kCompared = {"S", "C", "S0", "I",  "SI", "BI",  "N",   "N4", "D",
                                            "F", "TS", "DT", "M", "B", "DEF", "DEFN"};
// For these columns Differences also compares OCTET_LENGTH, so values the engine's comparison
// finds equal but stored with a different number of bytes, such as trailing blanks, are still
// reported.
const std::vector<std::string> kTexts = {"S", "C", "S0", "M", "B", "DEF"};

using Case = std::vector<std::pair<std::string, Variant>>;

template <class T>
Variant V(T value) {
  Variant v;
  v = value;
  return v;
}

Variant Ts(int y, int mo, int d, int h, int mi, int s, int f) {
  return V(MVDB::Timestamp(y, mo, d, h, mi, s, f));
}

// The integer assigned before SetNull makes the null the result of a change, not a Variant never
// assigned.
Variant Null() {
  Variant v;
  v = int32_t{1};
  v.SetNull();
  return v;
}

// Copies the bit pattern into a double; Bits(1) is the smallest positive subnormal.
double Bits(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Each entry holds one row's columns besides ID, which Insert adds; the empty first case ends up
// as row 1 in both tests.
std::vector<Case> FixedCases() {
  const std::string memo(40000, 'x');
  std::string accented_memo;
  while (accented_memo.size() < 33000) accented_memo += "Societa' è più “bella” € ";
  // Several cases give a column a value of another type (a timestamp in S, 12.5 in I, text in I,
  // N, D and TS), so both write paths must convert alike.
  return {
      {},  // nothing but the key: every DEFAULT applies
      {{"S", V("")}, {"C", V("")}, {"S0", V("")}, {"M", V("")}},
      {{"S", V("l'anno ''doppio'' '")}, {"M", V("it's")}, {"S0", V("'")}},
      {{"S", V("Società € àèìòù “x”")}, {"C", V("àààààààààà")}, {"M", V("ñ € ß")}},
      {{"S", V("  spazi  ")}, {"C", V("a")}, {"S0", V("tab\tnl\n")}},
      {{"TS", Ts(1, 1, 1, 0, 0, 0, 0)}, {"DT", V("0001-01-01")}},
      {{"TS", Ts(9999, 12, 31, 23, 59, 59, 9999)}, {"DT", V("9999-12-31")}},
      {{"TS", Ts(2024, 2, 29, 13, 45, 10, 1234)}, {"S", Ts(2024, 2, 29, 13, 45, 10, 1234)},
       {"M", Ts(1900, 2, 28, 0, 0, 0, 1)}},
      {{"I", V(std::numeric_limits<int32_t>::max())}, {"SI", V(int16_t{32767})},
       {"BI", V(std::numeric_limits<int64_t>::max())}, {"D", V(std::numeric_limits<int64_t>::max())},
       {"N", V(int64_t{9999999999999})}, {"S", V(std::numeric_limits<int64_t>::min())}},
      {{"I", V(std::numeric_limits<int32_t>::min())}, {"SI", V(int16_t{-32768})},
       {"BI", V(std::numeric_limits<int64_t>::min())}, {"F", V(int32_t{-7})},
       {"N4", V(int32_t{-5})}, {"S0", V(int16_t{12})}},
      {{"D", V(DBL_MAX)}, {"N", V(12.345)}, {"N4", V(2.67545)}, {"F", V(FLT_MAX)},
       {"S", V(12.5)}, {"I", V(12.5)}},
      {{"D", V(-DBL_MAX)}, {"N", V(-2.675)}, {"N4", V(-0.00005)}, {"F", V(-FLT_MAX)},
       {"S", V(1.0 / 3)}, {"BI", V(-2.5)}},
      {{"D", V(DBL_MIN)}, {"N", V(0.005)}, {"F", V(FLT_MIN)}, {"S0", V(DBL_MAX)}, {"SI", V(0.5)}},
      {{"D", V(Bits(1))}, {"F", V(0.1f)}, {"N", V(1e13)}, {"S", V(-0.0)}},
      {{"D", V(-0.0)}, {"F", V(Bits(1))}, {"N4", V(99999999999999.9999)}},
      {{"D", V(1.0 / 3)}, {"N", V(2.0 / 3)}, {"F", V(1.0 / 3)}, {"M", V(1.0 / 7)}},
      {{"D", V(0.1 + 0.2)}, {"S", V(0.1 + 0.2)}, {"N4", V(0.1 + 0.2)}},
      {{"D", V(123456789.12345678)}, {"N4", V(123456789.12345678)}},
      {{"D", V(1e22)}, {"S", V(1e-7)}, {"N", V(1e-7)}},
      {{"I", V("42")}, {"N", V("12.345")}, {"D", V("1e3")}, {"TS", V("2024-02-29 01:02:03.4567")},
       {"DT", V("2000-01-02")}, {"BI", V(" 17 ")}},
      {{"DEF", V("set")}, {"DEFN", V(int32_t{0})}},
      {{"M", V(memo)}, {"S", V(std::string(100, 'z'))}},
      {{"M", V(accented_memo)}, {"S0", V(std::string(60, '\''))}},
      {{"M", V(std::string(32765, 'm'))}},
      {{"M", V(std::string(32766, 'n'))}},
  };
}

// Doubles of every magnitude, as an arbitrary computation gives them (most need 17 digits),
// and as the export file carries them (at most 15 significant digits).
std::vector<Case> RandomDoubleCases() {
  // The fixed seed makes the 3000 cases (two per loop) identical on every run, which
  // ExpectIdentical's count of more than 2900 relies on.
  std::mt19937_64 random(20240229);
  std::vector<Case> cases;
  for (int i = 0; i < 1500; ++i) {
    double any;
    // Random bits redrawn until finite: any spans subnormals and every exponent, but is never
    // infinite or NaN.
    do any = Bits(random()); while (!std::isfinite(any));
    std::uniform_real_distribution<double> amount(-1e6, 1e6);
    const double computed = amount(random);
    char text[40];
    // random() % 12 - 6 gives a power from -6 to 5, so computed is scaled by 1e-6 up to 1e5 and
    // printed with at most 15 significant digits; strtod reads that text back as read.
    std::snprintf(text, sizeof text, "%.15g", computed * std::pow(10.0, int(random() % 12) - 6));
    const double read = std::strtod(text, nullptr);
    cases.push_back({{"D", V(any)}, {"F", V(computed)}, {"N4", V(computed)}, {"S", V(any)},
                     {"N", V(read)}, {"M", V(computed)}});
    cases.push_back({{"D", V(read)}, {"F", V(read)}, {"N4", V(read / 1e6)}, {"S", V(read)},
                     {"S0", V(static_cast<float>(computed))}});
  }
  return cases;
}

class WriteIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDatabaseFile(path_);
    db_ = Connect(path_);
    db_->Execute(std::string("CREATE TABLE T_LIT ") + kColumns);
    db_->Execute(std::string("CREATE TABLE T_PREP ") + kColumns);
  }

  // static_cast does no runtime check; it relies on db_ being a DatabaseFirebird.
  MVDB::DatabaseFirebird& Db() { return static_cast<MVDB::DatabaseFirebird&>(*db_); }

  // One cursor per table on the row with key id (none when absent).
  struct Cursor {
    // Opens a read-write cursor on the row with key id; no row has key -1, which Insert passes to
    // start from an empty buffer. row is sized to the column count so Set can index it, and is
    // filled only when the row exists.
    Cursor(MVDB::DatabaseFirebird& db, const std::string& table, int id) : cursor(&db) {
      cursor.Open(MVDB::FO_RW, "SELECT * FROM " + table + " WHERE ID = " + std::to_string(id),
                  std::make_shared<MVDB::ParametersImpl>(), table, "ID");
      row.resize(cursor.ColumnCount());
      if (!cursor.IsEOF()) cursor.ReadRow(row);
    }
    void Set(const Case& values) {
      // Only the named columns are overwritten; the rest keep what ReadRow gave or the buffer's
      // initial content.
      for (const auto& [column, value] : values) row[cursor.ColumnIndex(column)] = value;
    }
    MVDB::DbInterfaceFirebird cursor;
    MVDB::RowBuffer row;
  };

  // A literal the engine refuses (DBL_MAX rounded up to 16 digits, doubles below about
  // 1e-294) must be refused through the prepared write too.
  template <class Literal, class Prepared>
  void ExpectSameOutcome(const std::string& text, Literal literal, Prepared prepared) {
    // Only whether each side threw is compared, not the messages; both messages and the first 300
    // characters of the text are printed on a mismatch.
    std::string literal_error, prepared_error;
    try {
      literal();
    } catch (const MVDB::CDataErrorException& e) {
      literal_error = e.what();
    }
    try {
      prepared();
    } catch (const MVDB::CDataErrorException& e) {
      prepared_error = e.what();
    }
    EXPECT_EQ(literal_error.empty(), prepared_error.empty())
        << text.substr(0, 300) << "\nliteral: " << literal_error << "\nprepared: " << prepared_error;
    if (!literal_error.empty()) ++refused_;
  }

  void Insert(int id, const Case& values) {
    Case with_key = values;
    // The key is put first in a copy, so the caller's case is left unchanged and can be reused for
    // other keys.
    with_key.insert(with_key.begin(), {"ID", V(int32_t{id})});
    Cursor literal(Db(), "T_LIT", -1), prepared(Db(), "T_PREP", -1);
    literal.Set(with_key);
    prepared.Set(with_key);
    // The INSERT text is built from the literal cursor's buffer and run through Execute as plain
    // SQL, while the prepared cursor writes its own buffer holding the same values.
    const std::string text = literal.cursor.BuildInsertSQL(literal.row);
    ExpectSameOutcome(text, [&] { db_->Execute(text); },
                      [&] { prepared.cursor.InsertRow(prepared.row); });
    literal.cursor.Close();
    prepared.cursor.Close();
  }

  void Update(int id, const Case& values) {
    // Each buffer first receives the stored row, so the case's columns change on top of it and the
    // UPDATE text starts from what is stored.
    Cursor literal(Db(), "T_LIT", id), prepared(Db(), "T_PREP", id);
    literal.Set(values);
    prepared.Set(values);
    const std::string text = literal.cursor.BuildUpdateSQL(literal.row);
    ExpectSameOutcome(text, [&] { db_->Execute(text); },
                      [&] { prepared.cursor.UpdateRow(prepared.row); });
    literal.cursor.Close();
    prepared.cursor.Close();
  }

  // The keys whose rows differ in column, or are missing from one table.
  std::string Differences(const std::string& column) {
    bool text = false;
    for (const std::string& t : kTexts) text = text || t == column;
    std::string differs = "L." + column + " IS DISTINCT FROM P." + column;
    if (text)
      differs += " OR OCTET_LENGTH(L." + column + ") IS DISTINCT FROM OCTET_LENGTH(P." + column + ")";
    // The FULL JOIN with the two IS NULL tests catches a key missing from either table; LIST joins
    // the differing keys, and COALESCE turns no such row into "", so an empty result means the
    // column matches on every key.
    return db_->ExecuteScalarString(
        "SELECT COALESCE(CAST(LIST(COALESCE(L.ID, P.ID)) AS VARCHAR(8000)), '') FROM T_LIT L "
        "FULL JOIN T_PREP P ON L.ID = P.ID WHERE L.ID IS NULL OR P.ID IS NULL OR " + differs);
  }

  void ExpectIdentical() {
    // More than 2900 rows shows the random cases reached the table; refused_ above zero shows that
    // some case was refused on both sides.
    EXPECT_GT(db_->ExecuteScalar("SELECT COUNT(*) FROM T_PREP"), 2900);
    EXPECT_GT(refused_, 0);
    for (const std::string& column : kCompared)
      EXPECT_EQ("", Differences(column)) << "rows differing in " << column;
  }

  int refused_ = 0;  // cases the engine refuses both ways
  TempDir dir_;
  std::string path_ = dir_.File("identity.fdb");
  std::shared_ptr<MVDB::DatabaseBase> db_;
};

TEST_F(WriteIdentityTest, InsertsStoreWhatTheLiteralsStore) {
  // Keys start at 1, so the empty first case becomes row 1, read back below.
  int id = 0;
  db_->BeginTransaction();
  for (const Case& c : FixedCases()) Insert(++id, c);
  for (const Case& c : RandomDoubleCases()) Insert(++id, c);
  db_->Commit();
  ExpectIdentical();
  // Row 1 left DEF and DEFN out of its insert, so their defaults 'dflt' and 7 apply.
  EXPECT_EQ("dflt", db_->ExecuteScalarString("SELECT DEF FROM T_PREP WHERE ID = 1"));
  EXPECT_EQ(7, db_->ExecuteScalar("SELECT DEFN FROM T_PREP WHERE ID = 1"));
}

TEST_F(WriteIdentityTest, UpdatesStoreWhatTheLiteralsStore) {
  std::vector<Case> cases = FixedCases();
  const Case full = {{"S", V("x")}, {"C", V("y")}, {"I", V(int32_t{1})}, {"D", V(2.5)},
                     {"TS", Ts(2020, 1, 1, 0, 0, 0, 0)}, {"M", V("memo")}, {"DEFN", V(int32_t{3})}};
  // Each fixed case first gets a row holding full, so its update changes a row where most columns
  // are set; this runs before the NULL case is appended.
  for (int id = 1; id <= static_cast<int>(cases.size()); ++id) Insert(id, full);
  // Setting columns back to NULL is an update too.
  cases.push_back({{"S", Null()}, {"I", Null()}, {"M", Null()}, {"DEFN", Null()}, {"D", V(1.5)}});
  db_->BeginTransaction();
  for (int id = 1; id <= static_cast<int>(cases.size()); ++id) {
    // Only the last key, that of the appended NULL case, has no row yet.
    if (id > static_cast<int>(cases.size()) - 1) Insert(id, full);
    // The empty first case has nothing to update, so row 1 keeps full as it was inserted.
    if (!cases[id - 1].empty()) Update(id, cases[id - 1]);
  }
  int id = static_cast<int>(cases.size());
  for (const Case& c : RandomDoubleCases()) {
    // Each random case updates a fresh row inserted with full, with keys continuing after the
    // fixed ones.
    Insert(++id, full);
    Update(id, c);
  }
  db_->Commit();
  ExpectIdentical();
}

}  // namespace
