// Variant change tracking and readers, and the SQL literal of every value type.
#include <gtest/gtest.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "mvdb/mvdb.h"

namespace {

using MVDB::Variant;

// Exact what() texts of Variant's refusals; the tests compare whole strings, so any rewording of
// these messages fails them.
const char kNullError[] = "Attempt to convert a null variant to another type";
const char kTypeError[] = "Attempt to read an incompatible data type from a Variant variable";

// Returns the message of a std::runtime_error thrown by work, or a marker that equals neither
// expected text when nothing is thrown; other exception types escape and fail the test.
template <class Work>
std::string RuntimeErrorOf(Work&& work) {
  try {
    work();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "<nothing thrown>";
}

// A value as read from the database: its flags cleared.
template <class T>
Variant Read(T value) {
  Variant v;
  v = value;
  // Clearing the flags here means a later IsModified reports only what the test itself assigns
  // afterwards.
  v.AcceptChanges();
  return v;
}

std::string Literal(Variant v) {
  // Only ConvertToSQLString is called and Connect never is, so the file name does not have to
  // exist.
  auto db = MVDB::CreateFirebirdDatabase("", "unused.fdb", "MERVO", "", "");
  return db->ConvertToSQLString(v);
}

TEST(Variant, NewVariantIsNull) {
  Variant v;
  EXPECT_EQ(MVDB::vtNull, v.GetType());
  EXPECT_FALSE(v.IsModified());
  // A null Variant reads as an empty string, yet every numeric and timestamp reader refuses it
  // with the null message.
  EXPECT_EQ("", v.AsString());
  EXPECT_EQ(kNullError, RuntimeErrorOf([&] { v.AsLong(); }));
  EXPECT_EQ(kNullError, RuntimeErrorOf([&] { v.AsDouble(); }));
  EXPECT_EQ(kNullError, RuntimeErrorOf([&] { v.AsTimestamp(); }));
}

TEST(Variant, AssigningEqualValuesIsNoChange) {
  struct Case {
    const char* name;
    Variant before;
    std::function<void(Variant&)> assign;
  };
  const Case cases[] = {
      {"same text", Read(std::string("abc")), [](Variant& v) { v = std::string("abc"); }},
      {"bool over padded T", Read(std::string("T  ")), [](Variant& v) { v = true; }},
      {"bool over F", Read(std::string("F")), [](Variant& v) { v = false; }},
      {"double over float", Read(0.5f), [](Variant& v) { v = 0.5; }},
      {"float over double", Read(0.25), [](Variant& v) { v = 0.25f; }},
      {"short over integer", Read(int32_t{7}), [](Variant& v) { v = int16_t{7}; }},
      {"int over low bits of largeint", Read(int64_t{(1LL << 32) + 5}),
       [](Variant& v) { v = int32_t{5}; }},
      {"largeint over smallint", Read(int16_t{-3}), [](Variant& v) { v = int64_t{-3}; }},
      {"same timestamp", Read(MVDB::Timestamp(2012, 3, 15, 1, 2, 3, 4)),
       [](Variant& v) { v = MVDB::Timestamp(2012, 3, 15, 1, 2, 3, 4); }},
      {"same bytes", Variant(), [](Variant& v) { v.SetBinary("ab", 2); }},
  };
  // Case is taken by value, so each assignment works on a fresh copy of before; for the largeint
  // case, (1<<32)+5 = 4294967301 keeps 5 in its low 32 bits, which is why int32 5 counts as equal.
  for (Case c : cases) {
    // Read cannot give a binary value, so this case starts from a default Variant and gets its
    // bytes and its cleared flags here.
    if (std::string(c.name) == "same bytes") {
      c.before.SetBinary("ab", 2);
      c.before.AcceptChanges();
    }
    c.assign(c.before);
    EXPECT_FALSE(c.before.IsModified()) << c.name;
  }
}

TEST(Variant, AssigningDifferentValuesIsChange) {
  struct Case {
    const char* name;
    Variant before;
    std::function<void(Variant&)> assign;
  };
  const Case cases[] = {
      {"text differs in case", Read(std::string("abc")), [](Variant& v) { v = "ABC"; }},
      {"text over null", Variant(), [](Variant& v) { v = ""; }},
      {"bool T over F", Read(std::string("F")), [](Variant& v) { v = true; }},
      {"integer over double", Read(5.0), [](Variant& v) { v = int32_t{5}; }},
      {"double over integer", Read(int32_t{5}), [](Variant& v) { v = 5.0; }},
      {"short over largeint", Read(int64_t{7}), [](Variant& v) { v = int16_t{7}; }},
      {"set null over null", Variant(), [](Variant& v) { v.SetNull(); }},
      {"timestamp one tick later", Read(MVDB::Timestamp(2012, 3, 15, 1, 2, 3, 4)),
       [](Variant& v) { v = MVDB::Timestamp(2012, 3, 15, 1, 2, 3, 5); }},
      {"invalid date-time", Read(MVDB::Timestamp(2012, 3, 15, 0, 0, 0, 0)),
       [](Variant& v) { v = wxDateTime(); }},
  };
  // An empty text over null and SetNull over null both count as changes: null is never equal to a
  // newly assigned value, not even another null.
  for (Case c : cases) {
    c.assign(c.before);
    EXPECT_TRUE(c.before.IsModified()) << c.name;
  }
}

TEST(Variant, NoChangeStillStoresTheNewType) {
  // 4294967301 read through 32 bits is 5, so the equality check finds no change; the type still
  // becomes vtInteger and AsLong returns 5.
  Variant v = Read(int64_t{(1LL << 32) + 5});
  v = int32_t{5};
  EXPECT_FALSE(v.IsModified());
  EXPECT_EQ(MVDB::vtInteger, v.GetType());
  EXPECT_EQ(5, v.AsLong());
}

TEST(Variant, BoolOverNumberIsTypeError) {
  Variant v = Read(int32_t{1});
  // A bool over an integer throws the incompatible-type message from the assignment itself, not
  // from a later read.
  EXPECT_EQ(kTypeError, RuntimeErrorOf([&] { v = true; }));
}

TEST(Variant, RevertRestoresTheValueBeforeTheFirstChange) {
  Variant v = Read(int32_t{5});
  v = int32_t{6};
  v = int32_t{7};
  // The copy keeps the value from before the first change: after 5 became 6 and then 7,
  // RevertChanges on the copy gives 5, while v still reads 7.
  Variant copy = v;
  copy.RevertChanges();
  EXPECT_EQ(5, copy.AsLong());
  EXPECT_FALSE(copy.IsModified());
  EXPECT_EQ(7, v.AsLong());
}

TEST(Variant, ReadersConvertOrRefuse) {
  EXPECT_EQ(-1, Read(int32_t{-1}).AsLargeInt());
  // AsShort keeps the low 16 bits: 0x12345678 reads as 0x5678.
  EXPECT_EQ(int16_t{0x5678}, Read(int32_t{0x12345678}).AsShort());
  EXPECT_EQ(5, Read(int64_t{(1LL << 32) + 5}).AsLong());
  EXPECT_EQ(-3, Read(int16_t{-3}).AsLong());
  EXPECT_DOUBLE_EQ(0.5, Read(0.5f).AsDouble());
  EXPECT_FLOAT_EQ(0.25f, Read(0.25).AsFloat());
  EXPECT_EQ("T", Read(true).AsString());
  // Readers do not cross between number, text and time families: 1.5 refuses AsLong, an integer
  // refuses AsDouble and AsString, "1" refuses AsLong, and 1.0 refuses AsTimestamp.
  EXPECT_EQ(kTypeError, RuntimeErrorOf([] { Read(1.5).AsLong(); }));
  EXPECT_EQ(kTypeError, RuntimeErrorOf([] { Read(int32_t{1}).AsDouble(); }));
  EXPECT_EQ(kTypeError, RuntimeErrorOf([] { Read(int32_t{1}).AsString(); }));
  EXPECT_EQ(kTypeError, RuntimeErrorOf([] { Read(std::string("1")).AsLong(); }));
  EXPECT_EQ(kTypeError, RuntimeErrorOf([] { Read(1.0).AsTimestamp(); }));
}

TEST(Variant, GuiStringsTravelAsUtf8) {
  Variant v;
  v = wxString::FromUTF8("Citt\xC3\xA0 d'\xC3\xA8");
  EXPECT_EQ("Citt\xC3\xA0 d'\xC3\xA8", v.AsString());
  EXPECT_TRUE(v.AsWxString() == wxString::FromUTF8("Citt\xC3\xA0 d'\xC3\xA8"));
  v = L"Forl\u00EC";  // a wide literal is text, not a bool
  EXPECT_EQ("Forl\xC3\xAC", v.AsString());
}

TEST(Variant, GuiDateTimeDropsMilliseconds) {
  wxDateTime when(15, wxDateTime::Mar, 2012, 10, 15, 30, 750);
  Variant v;
  v = when;
  // The 750 milliseconds given to wxDateTime do not reach the literal, whose fraction stays 0000.
  EXPECT_EQ("'2012-03-15 10:15:30.0000'", Literal(v));
}

TEST(ConvertToSQLString, LiteralOfEveryType) {
  struct Case {
    Variant value;
    const char* literal;
  };
  // Each Variant is assigned at most once; null stays default-constructed and so must yield NULL.
  Variant text, quote, null, smallint, integer, largeint, dbl, flt, ts, last, bin, big;
  text = "L'Aquila";
  quote = "O'Brien";
  smallint = int16_t{-3};
  integer = int32_t{2147483647};
  largeint = int64_t{-9000000000LL};
  dbl = 22.5;
  flt = 0.1f;
  big = 1234567.125;
  // A Timestamp's last argument is printed as the four-digit fraction, as 9999 becomes .9999 for
  // the last moment of year 9999.
  ts = MVDB::Timestamp(2012, 3, 15, 0, 0, 0, 0);
  last = MVDB::Timestamp(9999, 12, 31, 23, 59, 59, 9999);
  bin.SetBinary("xyz", 3);
  const Case cases[] = {
      {text, "'L''Aquila'"},
      {quote, "'O''Brien'"},
      {null, "NULL"},
      {smallint, "-3"},
      {integer, "2147483647"},
      {largeint, "-9000000000"},
      {dbl, "22.5"},
      {flt, "0.1000000014901161"},
      {big, "1234567.125"},
      {ts, "'2012-03-15 00:00:00.0000'"},
      {last, "'9999-12-31 23:59:59.9999'"},
      {bin, "?"},
  };
  // 0.1f widened to double and printed with 16 digits gives 0.1000000014901161; binary content has
  // no literal and comes out as a lone ?.
  for (const Case& c : cases) EXPECT_EQ(c.literal, Literal(c.value));
}

// A double's literal is C's "%.16g", also at the edges where it turns to an exponent or
// rounds up into one, for the smallest and largest doubles and for the non-numbers.
TEST(ConvertToSQLString, DoublesAsPrintfWritesThem) {
  // %.16g uses exponent form when the decimal exponent is below -4 or at least 16: 1e-4 prints as
  // 0.0001 but 1e-5 with an exponent, 9999999999999998 in full but 1e16 as 1e+16.
  const double cases[] = {0.0, -0.0, 1e-4, 9.99999999999999e-5, 1e-5, 0.1, 1.0 / 3, 123456789.987654321,
                          9999999999999998.0, 9999999999999999.0, 1e16, 1e17, -2.5e-300, 5e-324, 1.7976931348623157e308,
                          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
  for (const double d : cases) {
    char printed[64];
    // Whatever the C library prints here, infinities and NaN included, is the expected literal.
    std::snprintf(printed, sizeof printed, "%.16g", d);
    Variant v;
    v = d;
    EXPECT_EQ(printed, Literal(v)) << printed;
  }
}

TEST(ConvertToSQLString, TextIsNotOtherwiseEscaped) {
  Variant v;
  v = "a\\b\"c''";
  // Only single quotes are doubled: the two at the end become four before the closing quote, while
  // backslash and double quote pass unchanged.
  EXPECT_EQ("'a\\b\"c'''''", Literal(v));
}

}  // namespace
