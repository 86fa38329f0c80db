#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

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
        NumberCase{LegacyType::Double, 0.1 + 0.2, "0.3"},
        NumberCase{LegacyType::Double, 1.0 / 3.0, "0.333333333333333"},
        NumberCase{LegacyType::Double, 2.0 / 3.0, "0.666666666666667"},
        NumberCase{LegacyType::Double, 123456789012345678.0, "1.23456789012346E+17"},
        NumberCase{LegacyType::Double, 100, "100"},
        NumberCase{LegacyType::Currency, -1234.5678, "-1234.5678"},
        NumberCase{LegacyType::Currency, 10.01, "10.01"},
        NumberCase{LegacyType::Single, static_cast<float>(0.1), "0.1"},
        NumberCase{LegacyType::Single, static_cast<float>(3.14159265), "3.141593"},
        NumberCase{LegacyType::Single, static_cast<float>(-7.5), "-7.5"},
        NumberCase{LegacyType::Double, std::numeric_limits<double>::quiet_NaN(), ""},
        NumberCase{LegacyType::Double, std::numeric_limits<double>::infinity(), ""}));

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

TEST(ExportWriter, CountLinesHaveABlankOnEachSide) {
  EXPECT_EQ(writtenBytes([](ExportWriter& w) { w.printCount(12); }), " 12 \r\n");
  EXPECT_EQ(writtenBytes([](ExportWriter& w) { w.printCount(0); }), " 0 \r\n");
}

TEST(ExportWriter, TextLosesControlCharactersButKeepsTabs) {
  LegacyValue v = LegacyValue::ofText(LegacyType::Text, "via Roma\r\n12\tint.\x01" "3");
  EXPECT_EQ(writtenBytes([&](ExportWriter& w) { w.writeValue(v, false); }),
            "via Roma12\tint.3\r\n");
}

TEST(ExportWriter, MemoKeepsItsLinesAndIsClosedByTheMarker) {
  LegacyValue v = LegacyValue::ofText(LegacyType::Memo, "prima\r\nseconda");
  EXPECT_EQ(writtenBytes([&](ExportWriter& w) { w.writeValue(v, true); }),
            "prima\r\nseconda\r\n" + kMarkerBytes + "\r\n");
}

TEST(ExportWriter, NullOrEmptyMemoIsAnEmptyLineAndTheMarker) {
  for (const LegacyValue& v : {LegacyValue::null(), LegacyValue::ofText(LegacyType::Memo, "")}) {
    EXPECT_EQ(writtenBytes([&](ExportWriter& w) { w.writeValue(v, true); }),
              "\r\n" + kMarkerBytes + "\r\n");
  }
}

TEST(ExportWriter, DecimalAndOtherTypesStayOnOneLine) {
  LegacyValue v = LegacyValue::ofText(LegacyType::Other, "ab\r\ncd");
  EXPECT_EQ(writtenBytes([&](ExportWriter& w) { w.writeValue(v, true); }),
            "abcd\r\n" + kMarkerBytes + "\r\n");
}

TEST(ExportWriter, TextIsWrittenInWindows1252) {
  long replaced = -1;
  std::string bytes = writtenBytes([&](ExportWriter& w) {
    w.printLine("caff\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D");  // café € “x”
    replaced = w.replacedCharacters();
  });
  EXPECT_EQ(bytes, "caff\xE9 \x80 \x93x\x94\r\n");
  EXPECT_EQ(replaced, 0);
}

TEST(ExportWriter, CharactersWindows1252LacksBecomeQuestionMarksAndAreCounted) {
  long replaced = 0;
  std::string bytes = writtenBytes([&](ExportWriter& w) {
    w.printLine("\xCE\xA9 \xF0\x9F\x98\x80 \xFF");  // Omega, an emoji, a stray byte
    replaced = w.replacedCharacters();
  });
  EXPECT_EQ(bytes, "? ? ?\r\n");
  EXPECT_EQ(replaced, 3);
}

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

TEST(PaymentConditionIds, RefusesMoreThanAThousandIds) {
  PaymentConditionIds ids;
  for (int i = 0; i < 1000; ++i) ids.add(i);
  EXPECT_EQ(ids.size(), 1000u);
  EXPECT_THROW(ids.add(1000), std::length_error);
  ids.clear();
  EXPECT_EQ(ids.size(), 0u);
  EXPECT_FALSE(ids.contains(3));
}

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
