/*
 * Tests the import rules that turn export-file lines, and archive values, into stored column
 * values. These cover lenient numeric reading, exactness checks that decide whether a number can
 * be stored as it is, strict dates, text trimming, exact flags and truncation by character count.
 * storedValue picks the rule function from a catalogue ValueLine's rule and applies it either to a
 * line as read or to a LegacyValue. Memo joining and cutting, and the number check driven by a
 * line's role, complete the path.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "exportfile/import_rules.h"
#include "exportfile/stored_value.h"

namespace rules = exportfile::rules;
using exportfile::Date;
using exportfile::LegacyDate;
using exportfile::LegacyType;
using exportfile::LegacyValue;
using exportfile::catalogue::ImportRule;
using exportfile::catalogue::LineRole;
using exportfile::catalogue::ValueLine;
using exportfile::catalogue::WriteAs;
using Kind = rules::StoredValue::Kind;

namespace {

// One row per line text: what each numeric rule gives (nullopt = column left unset).
struct NumericCase {
  // The line text given to every rule; the other fields are each rule's expected result, with
  // nullopt meaning the column is left unset.
  const char* line;
  std::int32_t integer;
  std::optional<std::int32_t> integerOrNull;
  std::int32_t integerOrZero;
  double numberOrZero;
  std::optional<double> numberOrNull;
};

class NumericRules : public ::testing::TestWithParam<NumericCase> {};

// Integer rules read an optional sign and leading digits and stop at any other character: "12.75"
// gives 12 and "1E+16" gives 1. Beyond int32 they clamp to its limits. With no digit before the
// point, as in "-.5", integer gives 0 and integerOrNull leaves the column unset.
TEST_P(NumericRules, GiveTheExpectedValue) {
  const NumericCase& c = GetParam();
  EXPECT_EQ(rules::integer(c.line), c.integer) << '"' << c.line << '"';
  EXPECT_EQ(rules::integerOrNull(c.line), c.integerOrNull) << '"' << c.line << '"';
  EXPECT_EQ(rules::integerOrZero(c.line), c.integerOrZero) << '"' << c.line << '"';
  // Number rules read decimals and exponents, but a comma ends the number ("12,75" gives 12). An
  // overflowing exponent gives 0 or unset, and underflow gives 0.
  EXPECT_DOUBLE_EQ(rules::numberOrZero(c.line), c.numberOrZero) << '"' << c.line << '"';
  EXPECT_EQ(rules::numberOrNull(c.line), c.numberOrNull) << '"' << c.line << '"';
}

// Shorthand for an unset column in the expected values.
const auto kUnset = std::nullopt;

// "0.5" has a digit before the point, so integerOrNull gives 0, unlike "-.5".
INSTANTIATE_TEST_SUITE_P(
    Lines, NumericRules,
    ::testing::Values(
        NumericCase{"", 0, kUnset, 0, 0.0, kUnset},
        NumericCase{"   ", 0, kUnset, 0, 0.0, kUnset},
        NumericCase{" 12 ", 12, 12, 12, 12.0, 12.0},
        NumericCase{"12abc", 12, 12, 12, 12.0, 12.0},
        NumericCase{"abc", 0, kUnset, 0, 0.0, kUnset},
        NumericCase{"-", 0, kUnset, 0, 0.0, kUnset},
        NumericCase{"0.5", 0, 0, 0, 0.5, 0.5},
        NumericCase{"-.5", 0, kUnset, 0, -0.5, -0.5},  // no digit before the point: no integer
        NumericCase{"+7", 7, 7, 7, 7.0, 7.0},
        NumericCase{"12.75", 12, 12, 12, 12.75, 12.75},
        NumericCase{"12,75", 12, 12, 12, 12.0, 12.0},
        NumericCase{"1E+16", 1, 1, 1, 1e16, 1e16},
        NumericCase{"1E-05", 1, 1, 1, 1e-5, 1e-5},
        NumericCase{"1.5E", 1, 1, 1, 1.5, 1.5},
        NumericCase{"1E+999", 1, 1, 1, 0.0, kUnset},
        NumericCase{"1E-999", 1, 1, 1, 0.0, 0.0},
        NumericCase{"2147483647", 2147483647, 2147483647, 2147483647, 2147483647.0, 2147483647.0},
        NumericCase{"99999999999", 2147483647, 2147483647, 2147483647, 99999999999.0, 99999999999.0},
        NumericCase{"-2147483648", -2147483647 - 1, -2147483647 - 1, -2147483647 - 1, -2147483648.0, -2147483648.0},
        NumericCase{"-99999999999", -2147483647 - 1, -2147483647 - 1, -2147483647 - 1, -99999999999.0, -99999999999.0},
        NumericCase{"\t-3\t", -3, -3, -3, -3.0, -3.0}));

// Numbers arrive exactly or not at all: which lines the integer and number rules can
// store as they are, and what the integer rules read from a whole number in the forms
// the writer uses (a Double holding 1000 may be written "1000", a whole one beyond
// 1E+15 in exponent form).
struct ExactCase {
  const char* line;
  bool integerFits;
  // Compared only when integerFits is true.
  std::optional<std::int32_t> integerOrNull;  // for the lines that fit
  bool numberFits;
};

class Exactness : public ::testing::TestWithParam<ExactCase> {};

// integerFits accepts a line whose whole number is an exact int32 ("12.0", "1E+3", "2.5E+1"). It
// also accepts a text that is not a number, which keeps the leading-digit reading. For fitting
// exponent lines integerOrNull gives the full value (1000), not the leading digit. Fractions,
// out-of-range values and leading digits that overflow ("99999999999abc") do not fit.
TEST_P(Exactness, OnlyNumbersThatFitAreStorable) {
  const ExactCase& c = GetParam();
  EXPECT_EQ(rules::integerFits(c.line), c.integerFits) << '"' << c.line << '"';
  EXPECT_EQ(rules::numberFits(c.line), c.numberFits) << '"' << c.line << '"';
  if (c.integerFits) {
    EXPECT_EQ(rules::integerOrNull(c.line), c.integerOrNull) << '"' << c.line << '"';
  }
}

// Rows are named by their index, since line texts hold characters unusable in test names.
INSTANTIATE_TEST_SUITE_P(
    Lines, Exactness,
    ::testing::Values(
        ExactCase{"", true, kUnset, true},
        ExactCase{" 12 ", true, 12, true},
        ExactCase{"-2147483648", true, -2147483647 - 1, true},
        ExactCase{"2147483647", true, 2147483647, true},
        ExactCase{"12.0", true, 12, true},
        ExactCase{"1E+3", true, 1000, true},
        ExactCase{"2.5E+1", true, 25, true},
        ExactCase{"-0", true, 0, true},
        // Texts keep the leading-digits reading.
        ExactCase{"12abc", true, 12, true},
        ExactCase{"abc", true, kUnset, true},
        ExactCase{"A001", true, kUnset, true},
        // Seen in archives: a VAT progressive of 1E+15, 1E-05 and 3E+09 was stored as 1,
        // 1 and 2147483647.
        ExactCase{"1E+15", false, kUnset, true},
        ExactCase{"1E-05", false, kUnset, true},
        ExactCase{"3000000000", false, kUnset, true},
        ExactCase{"2147483648", false, kUnset, true},
        ExactCase{"-2147483649", false, kUnset, true},
        ExactCase{"12.5", false, kUnset, true},
        ExactCase{"-.5", false, kUnset, true},
        ExactCase{"99999999999abc", false, kUnset, true},
        // The largest double: its 16-digit text, the one the database layer writes, is
        // beyond it.
        ExactCase{"1.7976931348623157E+308", false, kUnset, false},
        ExactCase{"1.797693134862315E+308", false, kUnset, true},
        ExactCase{"2.5E-308", false, kUnset, false},
        ExactCase{"-1E-280", false, kUnset, true},
        ExactCase{"1E+999", false, kUnset, false},
        ExactCase{"-1E+400", false, kUnset, false},
        ExactCase{"1E-999", false, kUnset, true}),
    [](const ::testing::TestParamInfo<ExactCase>& info) { return "line" + std::to_string(info.index); });

// Leading blanks are skipped, but reading stops at the first inner blank, so "4 2" gives 4.
TEST(ImportRules, IntegerIsNotTrimmedButSkipsLeadingBlanks) {
  EXPECT_EQ(rules::integer("   42"), 42);
  EXPECT_EQ(rules::integer("4 2"), 4);
}

// Dates need year-month-day that is a real calendar day, with the century leap rule: 1900-02-29 is
// rejected and 2000-02-29 accepted. Trailing blanks are allowed, but other trailing text is not.
// Unpadded month and day are accepted.
TEST(ImportRules, DateOrNull) {
  struct Case { const char* line; std::optional<Date> expected; };
  const Case cases[] = {
      {"2009-03-31", Date{2009, 3, 31}},
      {"2009-03-31  ", Date{2009, 3, 31}},
      {"2008-02-29", Date{2008, 2, 29}},
      {"2000-02-29", Date{2000, 2, 29}},
      {"1900-02-29", std::nullopt},
      {"2009-02-29", std::nullopt},
      {"2010-13-45", std::nullopt},
      {"2010-00-10", std::nullopt},
      {"2010-04-31", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"31/03/2009", std::nullopt},
      {"2009-03-31x", std::nullopt},
      {"2009-3-1", Date{2009, 3, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(rules::dateOrNull(c.line), c.expected) << c.line;
}

// text keeps the line as it is. textOrNull is unset only for the empty line. trimmedTextOrNull
// drops trailing blanks and tabs but keeps leading ones, and gives unset when nothing remains.
TEST(ImportRules, TextRules) {
  EXPECT_EQ(rules::text(" a "), " a ");
  EXPECT_EQ(rules::textOrNull(""), std::nullopt);
  EXPECT_EQ(rules::textOrNull(" "), " ");
  EXPECT_EQ(rules::trimmedTextOrNull("0101  "), "0101");
  EXPECT_EQ(rules::trimmedTextOrNull(" \t "), std::nullopt);
  EXPECT_EQ(rules::trimmedTextOrNull("  x"), "  x");
}

// Each flag is true only for its exact one-letter text; case, blanks and other letters all give
// false.
TEST(ImportRules, FlagsAreExactAndCaseSensitive) {
  EXPECT_TRUE(rules::flagS("S"));
  for (const char* no : {"s", "S ", " S", "N", "", "T", "SI"}) EXPECT_FALSE(rules::flagS(no)) << no;
  EXPECT_TRUE(rules::flagT("T"));
  for (const char* no : {"t", "T ", "F", "", "S"}) EXPECT_FALSE(rules::flagT(no)) << no;
}

// The limit counts UTF-8 characters: two "é" keep four bytes. Shorter text is kept whole, and 0
// gives empty text.
TEST(ImportRules, TruncateCountsCharactersNotBytes) {
  EXPECT_EQ(rules::truncateCharacters("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9");
  EXPECT_EQ(rules::truncateCharacters("abc", 998), "abc");
  EXPECT_EQ(rules::truncateCharacters(std::string(1500, 'x'), 998).size(), 998u);
  EXPECT_EQ(rules::truncateCharacters("ab", 0), "");
}

// The catalogue's rule picks the rule function: one row per rule, for a line as read and
// for the archive value behind such a line, with a value that tells the rule from its
// neighbours (unset against 0 or the empty text, trimmed against kept blanks).
struct StoredCase {
  // The catalogue rule that storedValue dispatches on.
  ImportRule rule;
  const char* line;
  Kind kind;              // what the rule stores from the line
  std::string shown;      // the stored value as text ("" when unset)
  LegacyValue value;      // an archive value for the same rule
  std::string fromValue;  // what it stores from the value, as text ("" when unset)
};

// Each kind gets its own prefix letter, so unset (""), empty text ("t") and zero ("i0") stay
// distinct. Numbers go through std::to_string and so show six decimals.
std::string shownValue(const rules::StoredValue& v) {
  switch (v.kind) {
    case Kind::Unset: return "";
    case Kind::Integer: return "i" + std::to_string(v.integer);
    case Kind::Number: return "n" + std::to_string(v.number);
    case Kind::Date:
      return "d" + std::to_string(v.date.year) + "-" + std::to_string(v.date.month) + "-" + std::to_string(v.date.day);
    case Kind::Text: return "t" + v.text;
    case Kind::Flag: return v.flag ? "fT" : "fF";
  }
  // Reached only for a kind value outside the switch.
  return "?";
}

LegacyValue legacyText(const char* text) { return LegacyValue::ofText(LegacyType::Text, text); }

// From archive values, Integer truncates Double 12.75 to 12, and DateOrNull keeps only the day of
// a 10 o'clock date. FlagS stores false for boolean true, because it is true only for the text
// "S". Discard and Special store nothing.
TEST(StoredValue, EachRuleStoresWhatItsFunctionGives) {
  LegacyDate tenOClock;
  tenOClock.year = 2009;
  tenOClock.month = 3;
  tenOClock.day = 31;
  tenOClock.hour = 10;
  const StoredCase cases[] = {
      {ImportRule::Integer, "", Kind::Integer, "i0", LegacyValue::ofNumber(LegacyType::Double, 12.75), "i12"},
      {ImportRule::IntegerOrNull, "", Kind::Unset, "", LegacyValue::null(), ""},
      {ImportRule::IntegerOrNull, "1E+3", Kind::Integer, "i1000", LegacyValue::ofInteger(LegacyType::Long, 7), "i7"},
      {ImportRule::IntegerOrZero, " ", Kind::Integer, "i0", LegacyValue::null(), "i0"},
      {ImportRule::NumberOrZero, "", Kind::Number, "n0.000000", LegacyValue::null(), "n0.000000"},
      {ImportRule::NumberOrNull, "", Kind::Unset, "", LegacyValue::null(), ""},
      {ImportRule::NumberOrNull, "2.5kg", Kind::Number, "n2.500000", LegacyValue::ofNumber(LegacyType::Currency, -0.5),
       "n-0.500000"},
      {ImportRule::DateOrNull, "2009-03-31", Kind::Date, "d2009-3-31", LegacyValue::ofDate(tenOClock), "d2009-3-31"},
      {ImportRule::DateOrNull, "31/03/2009", Kind::Unset, "", legacyText("31/03/2009"), ""},
      {ImportRule::Text, "", Kind::Text, "t", LegacyValue::null(), "t"},
      {ImportRule::TextOrNull, "", Kind::Unset, "", LegacyValue::null(), ""},
      {ImportRule::TextOrNull, "a  ", Kind::Text, "ta  ", legacyText("a  "), "ta  "},
      {ImportRule::TrimmedTextOrNull, "a  ", Kind::Text, "ta", legacyText("a  "), "ta"},
      {ImportRule::TrimmedTextOrNull, "  ", Kind::Unset, "", legacyText("  "), ""},
      {ImportRule::FlagS, "S", Kind::Flag, "fT", legacyText("S"), "fT"},
      {ImportRule::FlagS, "T", Kind::Flag, "fF", LegacyValue::ofBoolean(true), "fF"},
      {ImportRule::FlagT, "T", Kind::Flag, "fT", LegacyValue::ofBoolean(true), "fT"},
      {ImportRule::Discard, "12", Kind::Unset, "", legacyText("12"), ""},
      {ImportRule::Special, "12", Kind::Unset, "", legacyText("12"), ""},
  };
  // Each case uses a fresh ValueLine with only the rule and a target column set, and is checked
  // for both the line and the archive value.
  for (const StoredCase& c : cases) {
    ValueLine line;
    line.rule = c.rule;
    line.targetColumn = "C";
    const rules::StoredValue fromLine = rules::storedValue(line, c.line);
    EXPECT_EQ(fromLine.kind, c.kind) << '"' << c.line << '"';
    EXPECT_EQ(shownValue(fromLine), c.shown) << '"' << c.line << '"';
    EXPECT_EQ(shownValue(rules::storedValue(line, c.value)), c.fromValue) << '"' << c.line << '"';
  }
}

// With a limit of 3, the two-byte "è" counts as one character. An archive memo's CR LF is joined
// as LF before cutting, so "a\nb" is three characters. cutsMemo is true only for a longer memo,
// and a limit of 0 cuts nothing, even 2000 characters.
TEST(StoredValue, MemosAreJoinedAndCut) {
  ValueLine memo;
  memo.rule = ImportRule::Memo;
  memo.writeAs = WriteAs::Memo;
  memo.memoMaxChars = 3;
  EXPECT_EQ(rules::storedValue(memo,
                               "\xC3\xA8"
                               "bcd")
                .text,
            "\xC3\xA8"
            "bc");
  EXPECT_EQ(rules::storedValue(memo, LegacyValue::ofText(LegacyType::Memo, "a\r\nbcd")).text, "a\nb");
  EXPECT_TRUE(rules::cutsMemo(memo, "abcd"));
  EXPECT_FALSE(rules::cutsMemo(memo, "abc"));
  memo.memoMaxChars = 0;
  EXPECT_EQ(rules::storedValue(memo, LegacyValue::ofText(LegacyType::Memo, "a\r\nbcd")).text, "a\nbcd");
  EXPECT_FALSE(rules::cutsMemo(memo, std::string(2000, 'x')));
}

// For a Special line, the role decides the check. A JournalLink is read as an integer, so "12.5"
// is refused. A NumericDiscount is read as a number, so "12.5" passes and "1E+999" does not. A
// Text line with no role is not checked, so "1E+999" is storable.
TEST(StoredValue, NumbersAreCheckedAsTheLineIsRead) {
  ValueLine line;
  line.rule = ImportRule::Special;
  line.role = LineRole::JournalLink;  // read as an integer by its hook
  EXPECT_FALSE(rules::storableNumber(line, "12.5"));
  line.role = LineRole::NumericDiscount;  // read as a number by its hook
  EXPECT_TRUE(rules::storableNumber(line, "12.5"));
  EXPECT_FALSE(rules::storableNumber(line, "1E+999"));
  line.rule = ImportRule::Text;
  line.role = LineRole::None;
  EXPECT_TRUE(rules::storableNumber(line, "1E+999"));
}

}  // namespace
