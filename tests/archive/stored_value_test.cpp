#include "estrai_archivi/archive/stored_value.h"

#include <gtest/gtest.h>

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
