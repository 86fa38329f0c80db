// What the extractor writes, the importer reads back: one value per row of the table,
// written by ExportWriter and read by ExportReader with the rule the catalogue would use.
// The same rules applied to the archive values themselves (value_rules.h, the
// reconciliation's side) give the same results without the file.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <variant>

#include "exportfile/export_format.h"
#include "exportfile/export_reader.h"
#include "exportfile/export_writer.h"
#include "exportfile/value_rules.h"
#include "exportfile/import_rules.h"

using exportfile::Date;
using exportfile::ExportReader;
using exportfile::ExportWriter;
using exportfile::LegacyDate;
using exportfile::LegacyType;
using exportfile::LegacyValue;

namespace {

// Each enumerator names one import rule. readBack applies it through an ExportReader method and
// onValue through a value-rules function, so a case states its rule once and both paths are
// checked against one expectation.
enum class Rule { IntegerOrNull, IntegerOrZero, NumberOrZero, NumberOrNull, DateOrNull, Text, Memo, FlagT };

using Result = std::variant<std::monostate, std::int32_t, double, Date, std::string, bool>;

struct Case {
  LegacyValue value;
  bool memo;
  Rule rule;
  Result expected;  // monostate: column left unset
};

// Reads the next value at the reader's current position, so calls must come in the order the
// values were written. The lambda turns an empty optional into monostate and a present one into
// its value.
Result readBack(ExportReader& r, Rule rule) {
  auto opt = [](const auto& o) -> Result { return o ? Result(*o) : Result(); };
  switch (rule) {
    case Rule::IntegerOrNull: return opt(r.readIntegerOrNull());
    case Rule::IntegerOrZero: return r.readIntegerOrZero();
    case Rule::NumberOrZero: return r.readNumberOrZero();
    case Rule::NumberOrNull: return opt(r.readNumberOrNull());
    case Rule::DateOrNull: return opt(r.readDateOrNull());
    case Rule::Text: return r.readText();
    case Rule::Memo: return r.readMemo();
    case Rule::FlagT: return r.readFlagT();
  }
  // Reached only for a value outside the enumerators, and gives an unset column.
  return {};
}

// The same rule on the archive value, without a file.
Result onValue(const LegacyValue& v, Rule rule) {
  namespace rules = exportfile::rules;
  auto opt = [](const auto& o) -> Result { return o ? Result(*o) : Result(); };
  switch (rule) {
    case Rule::IntegerOrNull: return opt(rules::integerOrNull(v));
    case Rule::IntegerOrZero: return rules::integerOrZero(v);
    case Rule::NumberOrZero: return rules::numberOrZero(v);
    case Rule::NumberOrNull: return opt(rules::numberOrNull(v));
    case Rule::DateOrNull: return opt(rules::dateOrNull(v));
    // Text and Memo differ only in the flag given to lineText. FlagT applies flagT to the
    // single-line text form of the value.
    case Rule::Text: return rules::lineText(v, false);
    case Rule::Memo: return rules::lineText(v, true);
    case Rule::FlagT: return rules::flagT(rules::lineText(v, false));
  }
  return {};
}

void expectSame(const Result& got, const Result& want, const std::string& what) {
  // Doubles are compared with a tolerance relative to the expected value, for example 1.2e-14 for
  // an expected 1.2. An expected 0.0 gets no tolerance at all, so zero must come back exact.
  if (std::holds_alternative<double>(want) && std::holds_alternative<double>(got)) {
    const double w = std::get<double>(want);
    EXPECT_NEAR(std::get<double>(got), w, std::fabs(w) * 1e-14) << what;
  } else {
    EXPECT_TRUE(got == want) << what;
  }
}

LegacyValue date(int y, int m, int d) {
  LegacyDate ld;
  // The hour is set so the value carries a time of day. The expected Date holds only year, month
  // and day, so DateOrNull must drop the time.
  ld.year = y; ld.month = m; ld.day = d; ld.hour = 10;
  return LegacyValue::ofDate(ld);
}
LegacyValue lng(std::int64_t i) { return LegacyValue::ofInteger(LegacyType::Long, i); }
LegacyValue dbl(double d) { return LegacyValue::ofNumber(LegacyType::Double, d); }
LegacyValue txt(std::string s) { return LegacyValue::ofText(LegacyType::Text, std::move(s)); }
LegacyValue mem(std::string s) { return LegacyValue::ofText(LegacyType::Memo, std::move(s)); }

// Every value is paired with its memo flag, rule and result. A null gives 0, empty text or an
// unset column depending on the rule. A CR LF inside a Text value is removed, while a Memo turns
// it into LF and drops leading empty lines. Doubles at the range limits must survive unchanged.
std::vector<Case> cases() {
  return {
      {lng(42), false, Rule::IntegerOrNull, std::int32_t{42}},
      {lng(-7), false, Rule::IntegerOrZero, std::int32_t{-7}},
      {lng(2147483647), false, Rule::IntegerOrNull, std::int32_t{2147483647}},
      {LegacyValue::ofInteger(LegacyType::Byte, 200), false, Rule::IntegerOrNull, std::int32_t{200}},
      {LegacyValue::null(), false, Rule::IntegerOrNull, Result()},
      {LegacyValue::null(), false, Rule::IntegerOrZero, std::int32_t{0}},
      {LegacyValue::null(), false, Rule::NumberOrZero, 0.0},
      {LegacyValue::null(), false, Rule::NumberOrNull, Result()},
      {LegacyValue::null(), false, Rule::DateOrNull, Result()},
      {LegacyValue::null(), false, Rule::Text, std::string()},
      {LegacyValue::null(), true, Rule::Memo, std::string()},
      {dbl(0.5), false, Rule::NumberOrZero, 0.5},
      {dbl(-0.5), false, Rule::NumberOrZero, -0.5},
      {dbl(12.5), false, Rule::NumberOrNull, 12.5},
      {dbl(1e16), false, Rule::NumberOrZero, 1e16},
      {dbl(1e-5), false, Rule::NumberOrZero, 1e-5},
      {dbl(-1.5e-12), false, Rule::NumberOrZero, -1.5e-12},
      {dbl(0.1 + 0.2), false, Rule::NumberOrZero, 0.1 + 0.2},
      {dbl(1.0 / 3.0), false, Rule::NumberOrZero, 1.0 / 3.0},
      {dbl(1.7976931348623157e308), false, Rule::NumberOrZero, 1.7976931348623157e308},
      {dbl(-1.7976931348623157e308), false, Rule::NumberOrNull, -1.7976931348623157e308},
      {dbl(2.2250738585072014e-308), false, Rule::NumberOrZero, 2.2250738585072014e-308},
      {dbl(4.9406564584124654e-324), false, Rule::NumberOrZero, 4.9406564584124654e-324},
      {dbl(123456789012345678.0), false, Rule::NumberOrZero, 123456789012345678.0},
      {dbl(1000.0), false, Rule::IntegerOrNull, std::int32_t{1000}},
      {dbl(-2147483648.0), false, Rule::IntegerOrZero, std::int32_t{-2147483647 - 1}},
      {LegacyValue::ofNumber(LegacyType::Currency, 1234567.8901), false, Rule::NumberOrZero, 1234567.8901},
      {LegacyValue::ofNumber(LegacyType::Currency, 12345678901234.56), false, Rule::NumberOrZero, 12345678901234.56},
      {LegacyValue::ofNumber(LegacyType::Currency, -0.0001), false, Rule::NumberOrZero, -0.0001},
      {LegacyValue::ofNumber(LegacyType::Single, static_cast<float>(2.75)), false, Rule::NumberOrZero, 2.75},
      {date(2009, 3, 31), false, Rule::DateOrNull, Date{2009, 3, 31}},
      {date(1999, 12, 1), false, Rule::DateOrNull, Date{1999, 12, 1}},
      {LegacyValue::ofBoolean(true), false, Rule::FlagT, true},
      {LegacyValue::ofBoolean(false), false, Rule::FlagT, false},
      {txt("Caff\xC3\xA9 \xE2\x82\xAC 5 \xE2\x80\x93 \xE2\x80\x9Cok\xE2\x80\x9D"), false, Rule::Text,
       std::string("Caff\xC3\xA9 \xE2\x82\xAC 5 \xE2\x80\x93 \xE2\x80\x9Cok\xE2\x80\x9D")},
      {txt("riga1\r\nriga2"), false, Rule::Text, std::string("riga1riga2")},
      {txt("\tcol"), false, Rule::Text, std::string("\tcol")},
      {mem("riga1\r\nriga2\r\n\r\nriga4"), true, Rule::Memo, std::string("riga1\nriga2\n\nriga4")},
      {mem("\r\n\r\ndopo"), true, Rule::Memo, std::string("dopo")},
      {mem("\xC3\xA8 cos\xC3\xAC"), true, Rule::Memo, std::string("\xC3\xA8 cos\xC3\xAC")},
  };
}

TEST(RoundTrip, EveryValueComesBackThroughItsRule) {
  std::vector<Case> all = cases();
  std::ostringstream out(std::ios::binary);
  ExportWriter writer(out);
  // Writes a section as the importer expects it: a name line, the record count, the values in case
  // order, and a closing line that the reader must find right after them.
  writer.printLine("Sezione");
  writer.printCount(static_cast<long>(all.size()));
  for (const Case& c : all) writer.writeValue(c.value, c.memo);
  writer.printLine("Fine");
  // No case holds a character the writer has to replace, so the replacement count stays 0.
  EXPECT_EQ(writer.replacedCharacters(), 0);

  auto reader = ExportReader::fromBytes(out.str());
  // beginSection is given the expected name and returns the count read after it, which must equal
  // the number of values written.
  ASSERT_EQ(reader->beginSection("Sezione"), static_cast<std::int32_t>(all.size()));
  for (std::size_t i = 0; i < all.size(); ++i) {
    Result got = readBack(*reader, all[i].rule);
    // Unlike expectSame, the file path compares doubles with ==, so the text written must parse
    // back to the archive's exact double.
    if (std::holds_alternative<double>(all[i].expected) && std::holds_alternative<double>(got)) {
      // The very same double: what the archive holds is what the column gets.
      EXPECT_EQ(std::get<double>(got), std::get<double>(all[i].expected)) << "case " << i;
    } else {
      EXPECT_TRUE(got == all[i].expected) << "case " << i;
    }
  }
  // The closing line must follow the last value directly and nothing may remain after it. A rule
  // that reads too many or too few lines fails here.
  EXPECT_EQ(reader->readLine(), "Fine");
  EXPECT_TRUE(reader->atEnd());
}

TEST(RoundTrip, TheRulesOnTheArchiveValuesGiveWhatTheFileGivesBack) {
  // Each case's rule is applied directly to the archive value and must give what the file round
  // trip gives, within expectSame's tolerance for doubles.
  const std::vector<Case> all = cases();
  for (std::size_t i = 0; i < all.size(); ++i)
    expectSame(onValue(all[i].value, all[i].rule), all[i].expected, "case " + std::to_string(i));
}

// Where the file cannot carry a value, the rules on the value still give it: the
// reconciliation then finds the import's row different.
TEST(ValueRules, GiveTheValueWhereTheFileWouldLoseIt) {
  // The memo end marker as text, so a memo line can be built that equals it.
  const std::string marker = exportfile::kEndOfMemoMarker;
  // These are values the file cannot carry through unchanged: a memo line equal to the marker,
  // mixed line ends, characters Windows-1252 lacks, and control characters. The value rules still
  // give the intended result. For example, -2.75 is cut toward zero to -2, and 1e15 is clamped to
  // 2147483647 for an integer column.
  const struct {
    const char* name;
    LegacyValue value;
    Rule rule;
    Result expected;
  } cases[] = {
      {"memo with a line equal to the marker", mem("prima\r\n" + marker + "\r\ndopo"), Rule::Memo,
       std::string("prima\n" + marker + "\ndopo")},
      {"memo lines ended by CR, LF, CR LF", mem("a\rb\nc\r\nd\r"), Rule::Memo, std::string("a\nb\nc\nd\n")},
      {"character Windows-1252 lacks", txt("\xCE\xA9 ohm"), Rule::Text, std::string("? ohm")},
      {"Windows-1252 text that looks like UTF-8", txt("\xC3\x83\xC2\xA8"), Rule::Text, std::string("\xC3\x83\xC2\xA8")},
      {"control characters of a text line",
       txt("a\x01"
           "b\n"),
       Rule::Text, std::string("ab")},
      {"decimal as a whole number: cut toward zero", dbl(-2.75), Rule::IntegerOrNull, std::int32_t{-2}},
      {"small decimal as a whole number", dbl(1e-5), Rule::IntegerOrZero, std::int32_t{0}},
      {"large decimal as a whole number", dbl(1e15), Rule::IntegerOrNull, std::int32_t{2147483647}},
      {"Single as its shortest decimal", LegacyValue::ofNumber(LegacyType::Single, 0.1f), Rule::NumberOrZero, 0.1},
      {"number that is not finite", dbl(std::nan("")), Rule::NumberOrNull, Result()},
      {"date beyond year 9999", date(10000, 1, 1), Rule::DateOrNull, Result()},
      {"number in a text column", lng(-12), Rule::Text, std::string("-12")},
  };
  for (const auto& c : cases) expectSame(onValue(c.value, c.rule), c.expected, c.name);
}

// A Single comes back as the same float whatever its digits.
TEST(RoundTrip, SingleComesBackAsTheSameFloat) {
  for (float f : {0.1f, 3.14159265f, 16777216.0f, 1.0e-30f, -3.4028235e38f, 1.17549435e-38f, 1.00000012f}) {
    // Each float is encoded as a Single line and read back as a double through the number rule.
    // Narrowing that double to float must give the same float, from the tiny normal limit to the
    // most negative float.
    const std::string line = exportfile::encodeValue(LegacyValue::ofNumber(LegacyType::Single, f), false);
    EXPECT_EQ(static_cast<float>(exportfile::rules::numberOrZero(line)), f) << line;
  }
}

// A number an integer column cannot hold is never read as another one: written by the
// writer from the archive's Double, its line is one the integer rules refuse (and the
// importer stops on it). Seen: 1E+15 stored as 1, 1E-05 as 1, 3E+09 as 2147483647.
TEST(RoundTrip, NumbersAnIntegerColumnCannotHoldAreRefusedNotChanged) {
  // Each of these encodes as a valid number line but cannot become an int32 without change. 1e15
  // and 3e9 exceed 2147483647, 1e-5, 12.5 and 2.0000000000000004 have a fraction, and -2147483649
  // is one below the int32 minimum.
  for (double d : {1e15, 1e-5, 3e9, 12.5, -2147483649.0, 2.0000000000000004}) {
    const std::string line = exportfile::encodeValue(dbl(d), false);
    EXPECT_FALSE(exportfile::rules::integerFits(line)) << line;
    EXPECT_TRUE(exportfile::rules::numberFits(line)) << line;
  }
  // Seen: the largest double stored as 0. Its text reads back exactly, but Kaltro's
  // engine refuses the 16-digit text the database layer makes of it: the import stops.
  const std::string largest = exportfile::encodeValue(dbl(1.7976931348623157e308), false);
  // numberOrZero reads the value back exactly while numberFits refuses it. The two checks are
  // separate: one parses the text, the other decides whether the column takes it.
  EXPECT_EQ(exportfile::rules::numberOrZero(largest), 1.7976931348623157e308);
  EXPECT_FALSE(exportfile::rules::numberFits(largest));
  // Whole numbers inside the int32 range, including both limits, fit and read back as the same
  // integer the cast gives.
  for (double d : {0.0, 7.0, 1e9, -2147483648.0, 2147483647.0}) {
    const std::string line = exportfile::encodeValue(dbl(d), false);
    EXPECT_TRUE(exportfile::rules::integerFits(line)) << line;
    EXPECT_EQ(exportfile::rules::integerOrZero(line), static_cast<std::int32_t>(d)) << line;
  }
}

}  // namespace
