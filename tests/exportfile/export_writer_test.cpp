/*
 * Tests how ExportWriter and encodeValue turn legacy values into export-file lines: number text
 * for each numeric type, whole numbers, dates and booleans, Windows-1252 output with a count of
 * replaced characters, and memos closed by the end-of-memo marker. The memo cases write through
 * writtenBytes and read the result back with ExportReader, so they check that the writer and
 * reader agree on where a memo ends. PaymentConditionIds is a bounded set of 16-bit ids that
 * writeReferenceOrNull consults.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "exportfile/export_format.h"
#include "exportfile/export_reader.h"
#include "exportfile/export_writer.h"
#include "test_bytes.h"

using exportfile::ExportWriter;
using exportfile::LegacyDate;
using exportfile::LegacyType;
using exportfile::LegacyValue;
using exportfile::PaymentConditionIds;
using exportfile_test::kMarkerBytes;
using exportfile_test::writtenBytes;

namespace {

// One row pairs a legacy number type and value with the exact text encodeValue must give.
struct NumberCase {
  LegacyType type;
  double value;
  const char* expected;
};

class NumberEncoding : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberEncoding, WritesTheShortestPlainOrExponentForm) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(exportfile::encodeValue(LegacyValue::ofNumber(c.type, c.value), false), c.expected)
      << "value " << c.value;
}

// The rows pin these rules. Whole values are plain ("100"). Negatives below one lose the leading
// zero ("-.5"), while positives keep it ("0.5"). Negative zero is "0". From 1e15 up, numbers take
// exponent form, and 999999999999999 is still plain. Small values switch at 1e-5 ("1E-05", at
// least two exponent digits), while 0.0001 stays plain. NaN and infinity give empty text.
INSTANTIATE_TEST_SUITE_P(
    Forms, NumberEncoding,
    ::testing::Values(
        NumberCase{LegacyType::Double, 12, "12"},
        NumberCase{LegacyType::Double, 12.5, "12.5"},
        NumberCase{LegacyType::Double, 0.5, "0.5"},
        NumberCase{LegacyType::Double, -0.5, "-.5"},
        NumberCase{LegacyType::Double, -0.001, "-.001"},
        NumberCase{LegacyType::Double, 0, "0"},
        NumberCase{LegacyType::Double, -0.0, "0"},
        NumberCase{LegacyType::Double, 1e16, "1E+16"},
        NumberCase{LegacyType::Double, 1e15, "1E+15"},
        NumberCase{LegacyType::Double, 999999999999999, "999999999999999"},
        NumberCase{LegacyType::Double, 1.5e20, "1.5E+20"},
        NumberCase{LegacyType::Double, 1e-5, "1E-05"},
        NumberCase{LegacyType::Double, 1.25e-7, "1.25E-07"},
        NumberCase{LegacyType::Double, 0.0001, "0.0001"},
        NumberCase{LegacyType::Double, -2.5e-300, "-2.5E-300"},
        // A computed value keeps the digits it needs to be the same double.
        NumberCase{LegacyType::Double, 0.1 + 0.2, "0.30000000000000004"},
        NumberCase{LegacyType::Double, 1.0 / 3.0, "0.3333333333333333"},
        NumberCase{LegacyType::Double, 2.0 / 3.0, "0.6666666666666666"},
        NumberCase{LegacyType::Double, 123456789012345678.0, "1.2345678901234568E+17"},
        NumberCase{LegacyType::Double, 1.7976931348623157e308, "1.7976931348623157E+308"},
        NumberCase{LegacyType::Double, 4.9406564584124654e-324, "5E-324"},
        NumberCase{LegacyType::Double, 123456.789, "123456.789"},
        NumberCase{LegacyType::Double, 100, "100"},
        NumberCase{LegacyType::Currency, -1234.5678, "-1234.5678"},
        NumberCase{LegacyType::Currency, 10.01, "10.01"},
        // Currency with all its digits (four decimals): 16 significant ones here.
        NumberCase{LegacyType::Currency, 12345678901234.56, "12345678901234.56"},
        // The largest Currency: the archive engine hands it over as a double, whose
        // digits these are (the very double the Kaltro column stores).
        NumberCase{LegacyType::Currency, 922337203685477.5807, "922337203685477.6"},
        NumberCase{LegacyType::Currency, 123456789.0001, "123456789.0001"},
        NumberCase{LegacyType::Currency, -0.0001, "-.0001"},
        NumberCase{LegacyType::Single, static_cast<float>(0.1), "0.1"},
        // A Single with the digits that make it the same float.
        NumberCase{LegacyType::Single, static_cast<float>(3.14159265), "3.1415927"},
        NumberCase{LegacyType::Single, static_cast<float>(16777217.0), "16777216"},
        NumberCase{LegacyType::Single, static_cast<float>(-7.5), "-7.5"},
        NumberCase{LegacyType::Double, std::numeric_limits<double>::quiet_NaN(), ""},
        NumberCase{LegacyType::Double, std::numeric_limits<double>::infinity(), ""}));

// Integer types print as plain decimals. A date keeps only its day part: 23:59 never shows. The
// year is zero-padded to four digits, so year 105 gives "0105-01-02". Booleans give "T" or "F",
// and null gives empty text.
TEST(ExportWriter, WholeNumbersDatesAndBooleans) {
  EXPECT_EQ(exportfile::encodeValue(LegacyValue::ofInteger(LegacyType::Long, -42), false), "-42");
  EXPECT_EQ(exportfile::encodeValue(LegacyValue::ofInteger(LegacyType::Integer, 7), false), "7");
  EXPECT_EQ(exportfile::encodeValue(LegacyValue::ofInteger(LegacyType::Byte, 255), false), "255");
  LegacyDate d;
  d.year = 2009; d.month = 3; d.day = 31; d.hour = 23; d.minute = 59;
  EXPECT_EQ(exportfile::encodeValue(LegacyValue::ofDate(d), false), "2009-03-31");
  d.year = 105; d.month = 1; d.day = 2;
  EXPECT_EQ(exportfile::encodeValue(LegacyValue::ofDate(d), false), "0105-01-02");
  EXPECT_EQ(exportfile::encodeValue(LegacyValue::ofBoolean(true), false), "T");
  EXPECT_EQ(exportfile::encodeValue(LegacyValue::ofBoolean(false), false), "F");
  EXPECT_EQ(exportfile::encodeValue(LegacyValue::null(), false), "");
}

// A memo line the reader would take for the end-of-memo marker, split into lines as the
// reader splits them (at CR, LF or CR LF) and compared as written (Windows-1252).
struct MarkerCase {
  const char* name;
  std::string memo;  // UTF-8
  // Whether the reader would end the memo at one of this memo's lines.
  bool holds;
};

// The marker line that the writer appends after every memo and the reader stops at; the cases
// embed it in memos.
const std::string kMarker = exportfile::kEndOfMemoMarker;

class MemoMarker : public ::testing::TestWithParam<MarkerCase> {};

// Each memo is checked four ways: detection, what the reader actually does, removal of marker
// lines, and that removal leaves no marker line behind.
TEST_P(MemoMarker, FoundWhereTheReaderWouldEndTheMemo) {
  const MarkerCase& c = GetParam();
  EXPECT_EQ(exportfile::memoHoldsEndOfMemoLine(c.memo), c.holds);
  // What the reader makes of it: the memo ends early exactly when found; without the
  // marker lines it reads whole and the next line stays in its place.
  const auto readBack = [](const std::string& memo) {
    // The memo is written in memo form, then a "dopo" line. If reading stays aligned, the line
    // after the memo is "dopo".
    const std::string file = writtenBytes([&](ExportWriter& w) {
      w.writeValue(LegacyValue::ofText(LegacyType::Memo, memo), true);
      w.printLine("dopo");
    });
    auto reader = exportfile::ExportReader::fromBytes(file);
    // When the memo holds a marker line, readMemo stops there and readLine returns a leftover memo
    // line instead of "dopo".
    reader->readMemo();
    return reader->readLine();
  };
  EXPECT_EQ(readBack(c.memo) != "dopo", c.holds);
  EXPECT_EQ(readBack(exportfile::withoutEndOfMemoLines(c.memo)), "dopo");
  EXPECT_FALSE(exportfile::memoHoldsEndOfMemoLine(exportfile::withoutEndOfMemoLines(c.memo)));
  // A memo without marker lines must come back from withoutEndOfMemoLines unchanged.
  if (!c.holds) EXPECT_EQ(exportfile::withoutEndOfMemoLines(c.memo), c.memo);
}

// Only a line that is exactly the marker counts. Text before it, a trailing blank or tab, or lower
// case do not count. For CR CR LF, the line is cut at the first CR, so the marker still stands
// alone.
INSTANTIATE_TEST_SUITE_P(
    Lines, MemoMarker,
    ::testing::Values(
        MarkerCase{"the_whole_memo", kMarker, true},
        MarkerCase{"between_crlf", "a\r\n" + kMarker + "\r\nb", true},
        MarkerCase{"ending_in_cr_cr_lf", "a\r\n" + kMarker + "\r\r\nb", true},
        MarkerCase{"between_lone_crs", "a\r" + kMarker + "\rb", true},
        MarkerCase{"between_line_feeds", "a\n" + kMarker + "\nb", true},
        MarkerCase{"last_line_after_cr", "a\r" + kMarker, true},
        MarkerCase{"followed_by_a_lone_cr", kMarker + "\r", true},
        MarkerCase{"twice", kMarker + "\r\nx\r\n" + kMarker, true},
        // A character Windows-1252 lacks is written "?", which the marker holds.
        MarkerCase{"question_mark_written_for_a_missing_character",
                   "@#\xC2\xA3$%&/()=\xC5\x81<>FINE MEMO@#\xC2\xA3$%&/()=?<>", true},
        MarkerCase{"inside_a_line", "x" + kMarker, false},
        MarkerCase{"with_a_trailing_blank", kMarker + " ", false},
        MarkerCase{"with_a_tab", kMarker + "\t", false},
        MarkerCase{"lower_case", "@#\xC2\xA3$%&/()=?<>fine memo@#\xC2\xA3$%&/()=?<>", false},
        MarkerCase{"plain_note", "FINE MEMO\r\nriga", false}),
    [](const ::testing::TestParamInfo<MarkerCase>& info) { return std::string(info.param.name); });

// A count line is the number with one space before and after, then CR LF: 12 gives " 12 \r\n".
TEST(ExportWriter, CountLinesHaveABlankOnEachSide) {
  EXPECT_EQ(writtenBytes([](ExportWriter& w) { w.printCount(12); }), " 12 \r\n");
  EXPECT_EQ(writtenBytes([](ExportWriter& w) { w.printCount(0); }), " 0 \r\n");
}

// CR, LF and the \x01 control byte are dropped while the tab is kept, so a text value always fills
// exactly one line ending in CR LF.
TEST(ExportWriter, TextLosesControlCharactersButKeepsTabs) {
  LegacyValue v = LegacyValue::ofText(LegacyType::Text, "via Roma\r\n12\tint.\x01" "3");
  EXPECT_EQ(writtenBytes([&](ExportWriter& w) { w.writeValue(v, false); }),
            "via Roma12\tint.3\r\n");
}

// In memo form the lines and their CR LF separators are kept, then CR LF, the marker bytes and CR
// LF.
TEST(ExportWriter, MemoKeepsItsLinesAndIsClosedByTheMarker) {
  LegacyValue v = LegacyValue::ofText(LegacyType::Memo, "prima\r\nseconda");
  EXPECT_EQ(writtenBytes([&](ExportWriter& w) { w.writeValue(v, true); }),
            "prima\r\nseconda\r\n" + kMarkerBytes + "\r\n");
}

// A null memo and an empty one are written the same way: an empty line, then the marker.
TEST(ExportWriter, NullOrEmptyMemoIsAnEmptyLineAndTheMarker) {
  for (const LegacyValue& v : {LegacyValue::null(), LegacyValue::ofText(LegacyType::Memo, "")}) {
    EXPECT_EQ(writtenBytes([&](ExportWriter& w) { w.writeValue(v, true); }),
              "\r\n" + kMarkerBytes + "\r\n");
  }
}

// Passing true writes the marker even for the Other type, but that value still loses its line
// breaks.
TEST(ExportWriter, DecimalAndOtherTypesStayOnOneLine) {
  LegacyValue v = LegacyValue::ofText(LegacyType::Other, "ab\r\ncd");
  EXPECT_EQ(writtenBytes([&](ExportWriter& w) { w.writeValue(v, true); }),
            "abcd\r\n" + kMarkerBytes + "\r\n");
}

// UTF-8 input becomes single Windows-1252 bytes: é as 0xE9, € as 0x80, the curly quotes as 0x93
// and 0x94. None of them counts as replaced.
TEST(ExportWriter, TextIsWrittenInWindows1252) {
  long replaced = -1;
  std::string bytes = writtenBytes([&](ExportWriter& w) {
    w.printLine("caff\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D");  // café € “x”
    replaced = w.replacedCharacters();
  });
  EXPECT_EQ(bytes, "caff\xE9 \x80 \x93x\x94\r\n");
  EXPECT_EQ(replaced, 0);
}

// Each unmappable character becomes one "?". The four-byte emoji and the invalid byte 0xFF count
// once each, giving 3.
TEST(ExportWriter, CharactersWindows1252LacksBecomeQuestionMarksAndAreCounted) {
  long replaced = 0;
  std::string bytes = writtenBytes([&](ExportWriter& w) {
    w.printLine("\xCE\xA9 \xF0\x9F\x98\x80 \xFF");  // Omega, an emoji, a stray byte
    replaced = w.replacedCharacters();
  });
  EXPECT_EQ(bytes, "? ? ?\r\n");
  EXPECT_EQ(replaced, 3);
}

// Only ids in the set are written. Id 7 and null give empty lines. 65541 also gives an empty line,
// so the id is not cut to 16 bits, which would make it 5. A Double 1.0 matches id 1 by value and
// is written "1".
TEST(ExportWriter, ReferenceOrNullWritesOnlyExportedPaymentConditions) {
  PaymentConditionIds ids;
  ids.add(1);
  ids.add(5);
  std::string bytes = writtenBytes([&](ExportWriter& w) {
    w.writeReferenceOrNull(LegacyValue::ofInteger(LegacyType::Long, 5), ids);
    w.writeReferenceOrNull(LegacyValue::ofInteger(LegacyType::Long, 7), ids);
    w.writeReferenceOrNull(LegacyValue::null(), ids);
    w.writeReferenceOrNull(LegacyValue::ofInteger(LegacyType::Long, 65541), ids);  // 5 + 65536
    w.writeReferenceOrNull(LegacyValue::ofNumber(LegacyType::Double, 1.0), ids);
  });
  EXPECT_EQ(bytes, "5\r\n\r\n\r\n\r\n1\r\n");
}

// The set holds at most 1000 ids; the next add throws length_error, and clear empties it.
TEST(PaymentConditionIds, RefusesMoreThanAThousandIds) {
  PaymentConditionIds ids;
  for (int i = 0; i < 1000; ++i) ids.add(i);
  EXPECT_EQ(ids.size(), 1000u);
  EXPECT_THROW(ids.add(1000), std::length_error);
  ids.clear();
  EXPECT_EQ(ids.size(), 0u);
  EXPECT_FALSE(ids.contains(3));
}

// Ids must lie in -32768..32767, or add throws out_of_range. A text value throws invalid_argument.
// A null value is accepted but not stored, so the size stays 2.
TEST(PaymentConditionIds, RefusesIdsOutsideSixteenBits) {
  PaymentConditionIds ids;
  EXPECT_NO_THROW(ids.add(32767));
  EXPECT_NO_THROW(ids.add(-32768));
  EXPECT_THROW(ids.add(32768), std::out_of_range);
  EXPECT_THROW(ids.add(LegacyValue::ofInteger(LegacyType::Long, -32769)), std::out_of_range);
  EXPECT_THROW(ids.add(LegacyValue::ofText(LegacyType::Text, "3")), std::invalid_argument);
  EXPECT_NO_THROW(ids.add(LegacyValue::null()));
  EXPECT_EQ(ids.size(), 2u);
}

}  // namespace
