#include "legacy_archive/stored_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace legacy_archive {
namespace {

struct DateCase {
  double days;
  int year, month, day, hour, minute, second;
};

class AccessDays : public ::testing::TestWithParam<DateCase> {};

TEST_P(AccessDays, DecodeToCalendarAndBack) {
  const DateCase& c = GetParam();
  exportfile::LegacyDate d = dateFromAccessDays(c.days);
  EXPECT_EQ(d.year, c.year);
  EXPECT_EQ(d.month, c.month);
  EXPECT_EQ(d.day, c.day);
  EXPECT_EQ(d.hour, c.hour);
  EXPECT_EQ(d.minute, c.minute);
  EXPECT_EQ(d.second, c.second);
  EXPECT_NEAR(accessDaysFromDate(d), c.days, 0.5 / 86400);
}

INSTANTIATE_TEST_SUITE_P(
    Calendar, AccessDays,
    ::testing::Values(DateCase{0.0, 1899, 12, 30, 0, 0, 0},             // the epoch
                      DateCase{2.0, 1900, 1, 1, 0, 0, 0},               // no 1900 leap-day quirk in Access
                      DateCase{17875.0, 1948, 12, 8, 0, 0, 0},          // outside a two-digit year window
                      DateCase{36526.5, 2000, 1, 1, 12, 0, 0},
                      DateCase{36585.75, 2000, 2, 29, 18, 0, 0},        // leap day of a century year
                      DateCase{-1.25, 1899, 12, 29, 6, 0, 0},           // negative: days back, time forward
                      DateCase{-657434.0, 100, 1, 1, 0, 0, 0},          // Access's first date
                      DateCase{2958465.0, 9999, 12, 31, 0, 0, 0},       // and its last
                      DateCase{44000.99999999, 2020, 6, 19, 0, 0, 0}));  // rounding carries to midnight

struct RoundingCase {
  double days;
  const char* shown;  // as Access shows it, to the second
};

class AccessDaysRounding : public ::testing::TestWithParam<RoundingCase> {};

// The time of day runs forward from the day's midnight whatever the sign of the day
// number, so a time that rounds up to midnight gives the next calendar day: for
// -1.9999999 (day -1, 1899-12-29, at 23:59:59.99) that is 1899-12-30, not 1899-12-28.
TEST_P(AccessDaysRounding, MidnightIsTheNextCalendarDay) {
  exportfile::LegacyDate d = dateFromAccessDays(GetParam().days);
  char shown[32];
  std::snprintf(shown, sizeof shown, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
  EXPECT_STREQ(shown, GetParam().shown) << GetParam().days;
}

INSTANTIATE_TEST_SUITE_P(
    Calendar, AccessDaysRounding,
    ::testing::Values(RoundingCase{-1.9999999, "1899-12-30 00:00:00"},
                      RoundingCase{-0.9999999, "1899-12-31 00:00:00"},
                      RoundingCase{-1.99999, "1899-12-29 23:59:59"},       // 0.86 s before midnight: stays
                      RoundingCase{-2.5, "1899-12-28 12:00:00"},
                      RoundingCase{-0.5, "1899-12-30 12:00:00"},           // day 0, like +0.5
                      RoundingCase{0.5, "1899-12-30 12:00:00"},
                      RoundingCase{1.9999999, "1900-01-01 00:00:00"},
                      RoundingCase{-657434.9999999, "0100-01-02 00:00:00"},
                      RoundingCase{2958465.9999999, "9999-12-31 23:59:59"}));  // the last second Access has

struct RangeCase {
  double days;
  bool inRange;
};

class AccessDaysRange : public ::testing::TestWithParam<RangeCase> {};

// Only 100-01-01 to 9999-12-31 exist in Access; other stored values are damage.
TEST_P(AccessDaysRange, CoversYears100To9999) {
  EXPECT_EQ(accessDaysInRange(GetParam().days), GetParam().inRange) << GetParam().days;
}

INSTANTIATE_TEST_SUITE_P(
    Calendar, AccessDaysRange,
    ::testing::Values(RangeCase{-657434.0, true}, RangeCase{-657434.99, true},      // 100-01-01, late in the day
                      RangeCase{-657435.0, false}, RangeCase{-700000.0, false},     // year 99, year -19
                      RangeCase{2958465.99, true}, RangeCase{2958466.0, false},     // 9999-12-31, 10000-01-01
                      RangeCase{1e300, false}, RangeCase{std::nan(""), false},
                      RangeCase{-HUGE_VAL, false}, RangeCase{0.0, true}));

TEST(StoredValue, ReplicationIdInStandardForm) {
  // The stored bytes of {8E39276A-BCA8-4AC4-891E-49911D8438DD}: three little-endian groups,
  // then eight bytes as written.
  const unsigned char guid[16] = {0x6a, 0x27, 0x39, 0x8e, 0xa8, 0xbc, 0xc4, 0x4a,
                                  0x89, 0x1e, 0x49, 0x91, 0x1d, 0x84, 0x38, 0xdd};
  EXPECT_EQ(guidText(guid), "{8E39276A-BCA8-4AC4-891E-49911D8438DD}");
}

TEST(StoredValue, LittleEndianLoads) {
  const unsigned char minusOne[8] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
  EXPECT_EQ(loadInt16(minusOne), -1);
  EXPECT_EQ(loadInt32(minusOne), -1);
  EXPECT_EQ(loadInt64(minusOne), -1);
  // 12.3456 in ten-thousandths is 123456 = 0x01E240; currency keeps all four decimals.
  const unsigned char currency[8] = {0x40, 0xe2, 0x01, 0, 0, 0, 0, 0};
  EXPECT_DOUBLE_EQ(currencyFromRaw(currency), 12.3456);
  // 922337203685477.5807, the largest Currency value, must not wrap.
  const unsigned char largest[8] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f};
  EXPECT_GT(currencyFromRaw(largest), 9.2e14);
  const unsigned char oneAndHalf[8] = {0, 0, 0, 0, 0, 0, 0xf8, 0x3f};
  EXPECT_DOUBLE_EQ(loadDouble(oneAndHalf), 1.5);
  const unsigned char quarter[4] = {0, 0, 0x80, 0x3e};
  EXPECT_FLOAT_EQ(loadFloat(quarter), 0.25f);
}

}  // namespace
}  // namespace legacy_archive
