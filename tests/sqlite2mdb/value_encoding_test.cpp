// Column declarations and source values turned into what Jet 4 stores.
#include <gtest/gtest.h>

#include <stdexcept>

#include "access_type.h"
#include "value_encoding.h"

namespace jet4 {
namespace {

TEST(AccessTypeDeclaration, NamesAndTextLengths) {
  struct Case {
    const char* declared;
    AccessType type;
    unsigned length;
  };
  const Case cases[] = {
      {"Long", AccessType::kLong, 0},        {"Text(50)", AccessType::kText, 50},
      {"Text", AccessType::kText, 255},      {"TEXT (1)", AccessType::kText, 1},
      {"Yes/No", AccessType::kYesNo, 0},     {"Date/Time", AccessType::kDateTime, 0},
      {"Currency", AccessType::kCurrency, 0}, {"Memo", AccessType::kMemo, 0},
      {"Byte", AccessType::kByte, 0},        {"Integer", AccessType::kInteger, 0},
      {"Single", AccessType::kSingle, 0},    {"Double", AccessType::kDouble, 0},
  };
  for (const Case& c : cases) {
    // Starts at 99 so the test proves that non-text types write 0 and a bare Text writes 255,
    // rather than leaving the value alone.
    unsigned length = 99;
    EXPECT_EQ(parseAccessType(c.declared, &length), c.type) << c.declared;
    EXPECT_EQ(length, c.length) << c.declared;
  }
  // Lengths 0 and 256 (outside 1 to 255), a non-numeric length, an unknown name, the empty text
  // and a SQLite-style declaration must all throw.
  for (const char* bad : {"Text(0)", "Text(256)", "Text(abc)", "Varchar(10)", "", "INTEGER PRIMARY"}) {
    unsigned length = 0;
    EXPECT_THROW(parseAccessType(bad, &length), std::runtime_error) << bad;
  }
}

TEST(DateEncoding, DaysFrom18991230WithTheTimeAsFraction) {
  struct Case {
    const char* text;
    double days;
  };
  // Day 0 is 1899-12-30, so 1900-01-01 is day 2; 2024-03-01 is day 45352, and 12:00 adds half a
  // day for 45352.5.
  const Case cases[] = {
      {"1899-12-30", 0},          {"1900-01-01", 2},
      {"2024-03-01 12:00:00", 45352.5}, {"2024-03-01T06:00", 45352.25},
      {"1899-12-29 06:00:00", -1.25},   // before day 0 the fraction keeps counting forward
      {"1800-01-01", -36522},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(accessDateFromText(c.text), c.days) << c.text;
  // Day-first order, month 13, hour 25, an hour with no minutes and plain words are all rejected.
  for (const char* bad : {"31/12/2024", "2024-13-01", "2024-01-01 25:00:00", "2024-01-01 10", "oggi"})
    EXPECT_THROW(accessDateFromText(bad), std::runtime_error) << bad;
}

TEST(CurrencyEncoding, TenThousandthsParsedExactly) {
  struct Case {
    const char* text;
    std::int64_t units;
  };
  // Units are ten-thousandths: 12.3456 gives 123456 and -5 gives -50000; 0.00005 is below one unit
  // and gives 0, and the largest text must land exactly on INT64_MAX, which a double could not
  // hold.
  const Case cases[] = {{"12.3456", 123456}, {"-5", -50000}, {"1.5", 15000}, {"0.00005", 0},
                        {"922337203685477.5807", INT64_MAX}, {"+0.01", 100}};
  for (const Case& c : cases) EXPECT_EQ(currencyFromText(c.text), c.units) << c.text;
  // The empty text, a bare sign, a comma as decimal separator, letters and two decimal points all
  // throw.
  for (const char* bad : {"", "-", "1,50", "abc", "1.2.3"}) EXPECT_THROW(currencyFromText(bad), std::runtime_error) << bad;
}

TEST(TextEncoding, Utf8BecomesUtf16LittleEndian) {
  // Each code unit is stored low byte first: U+00E8 becomes the bytes e8 00.
  EXPECT_EQ(utf8ToUcs2("Aè"), std::string("A\0\xe8\0", 4));
  EXPECT_EQ(utf8ToUcs2("漢"), std::string("\x22\x6f", 2));
  // U+1F600 is above U+FFFF, so it splits into the surrogates D83D and DE00, each stored low byte
  // first.
  EXPECT_EQ(utf8ToUcs2("😀"), std::string("\x3d\xd8\x00\xde", 4));  // surrogate pair
  // A lone lead byte, and a two-byte sequence cut off at the end of the text, are both malformed
  // UTF-8 and must throw.
  EXPECT_THROW(utf8ToUcs2("\xe8"), std::runtime_error);
  EXPECT_THROW(utf8ToUcs2("a\xc3"), std::runtime_error);
}

TEST(FixedEncoding, RangesOfIntegerTypesAreChecked) {
  ColumnSpec byte{"b", AccessType::kByte, 0, false};
  ColumnSpec integer{"i", AccessType::kInteger, 0, false};
  std::uint8_t out[8] = {};
  SourceValue v;
  v.kind = SourceValue::kInteger;
  v.integer = 256;
  // 256 is one past the top of Byte's 0 to 255 range.
  EXPECT_THROW(encodeFixed(byte, v, out), std::runtime_error);
  v.integer = -32768;
  // -32768 is Integer's lower bound, so it is accepted and stored little-endian as 00 80.
  encodeFixed(integer, v, out);
  EXPECT_EQ(out[0], 0x00);
  EXPECT_EQ(out[1], 0x80);
  v.kind = SourceValue::kReal;
  v.real = 2.5;
  EXPECT_THROW(encodeFixed(integer, v, out), std::runtime_error);  // no silent rounding
}

}  // namespace
}  // namespace jet4
