// Day numbers, their limits and the carrying of out-of-range months and days.
#include <gtest/gtest.h>

#include <string>

#include "mvdb/mvdb.h"

namespace {

using MVDB::Date;
using MVDB::LogicExceptionImpl;
using MVDB::Time;

// Returns the message of a LogicExceptionImpl thrown by work, or '<nothing thrown>', so one
// EXPECT_EQ checks both that it threw and what it said; other exception types pass through and
// fail the test.
template <class Work>
std::string LogicErrorOf(Work&& work) {
  try {
    work();
  } catch (const LogicExceptionImpl& e) {
    return e.what();
  }
  return "<nothing thrown>";
}

// Counted so that 1899-12-31 is day 0 and 1900-01-01 is day 1.
int DayNumber(int y, int m, int d) {
  Date date;
  date.SetDate(y, m, d);
  return date.GetDate();
}

TEST(Date, DayNumbersAndTheirOrigin) {
  EXPECT_EQ(1, DayNumber(1900, 1, 1));
  EXPECT_EQ(0, DayNumber(1899, 12, 31));
  EXPECT_EQ(-693594, DayNumber(1, 1, 1));
  // 9999-12-31 is 3652058 days after 0001-01-01 (day -693594), which makes it day 2958464, the
  // largest SetDate accepts below.
  EXPECT_EQ(3652058 - 693594, DayNumber(9999, 12, 31));
}

TEST(Date, OutOfRangeFieldsCarry) {
  struct Case {
    int y, m, d;
    int ey, em, ed;
  };
  // Months carry into years both ways and days into months: month 0 is December of the year
  // before, month -11 January of the year before, month 25 January two years on, day 0 the last
  // day of the month before. 1900 is not a leap year; 2000 is.
  const Case cases[] = {
      {2012, 2, 30, 2012, 3, 1},  {2012, 13, 1, 2013, 1, 1},  {2012, 0, 1, 2011, 12, 1},
      {2012, 3, 0, 2012, 2, 29},  {2011, 2, 29, 2011, 3, 1},  {2000, 2, 29, 2000, 2, 29},
      {1900, 2, 29, 1900, 3, 1},  {2012, -11, 1, 2011, 1, 1}, {2012, 25, 31, 2014, 1, 31},
  };
  for (const Case& c : cases) {
    Date date;
    date.SetDate(c.y, c.m, c.d);
    EXPECT_EQ(c.ey, date.Year()) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(c.em, date.Month()) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(c.ed, date.Day()) << c.y << "-" << c.m << "-" << c.d;
  }
}

// Years 10000 and 0, and day numbers one past either end, are refused.
TEST(Date, LimitsAreRefused) {
  Date date;
  EXPECT_EQ("Date::SetDate - Out of range", LogicErrorOf([&] { date.SetDate(10000, 1, 1); }));
  EXPECT_EQ("Date::SetDate - Out of range", LogicErrorOf([&] { date.SetDate(0, 12, 31); }));
  EXPECT_EQ("Date::SetDate - Out of range", LogicErrorOf([&] { date.SetDate(-693595); }));
  EXPECT_EQ("Date::SetDate - Out of range", LogicErrorOf([&] { date.SetDate(2958465); }));
  EXPECT_NO_THROW(date.SetDate(2958464));
  // A default-built Date holds a day number outside the calendar, so reading any field throws.
  Date cleared;
  EXPECT_EQ("Date::Year - Out of range", LogicErrorOf([&] { cleared.Year(); }));
  EXPECT_EQ("Date::Month - Out of range", LogicErrorOf([&] { cleared.Month(); }));
  EXPECT_EQ("Date::Day - Out of range", LogicErrorOf([&] { cleared.Day(); }));
}

TEST(Time, FieldsAndLimits) {
  Time t;
  t.SetTime(23, 59, 59, 9999);
  // Ten-thousandths of a second since midnight: (23*3600 + 59*60 + 59) * 10000 + 9999 = 863999999,
  // the largest value accepted.
  EXPECT_EQ(863999999, t.GetTime());
  EXPECT_EQ(23, t.Hours());
  EXPECT_EQ(59, t.Minutes());
  EXPECT_EQ(59, t.Seconds());
  EXPECT_EQ(9999, t.SubSeconds());
  const char kFields[] = "Time::SetTime - Invalid hour, minute, second values";
  EXPECT_EQ(kFields, LogicErrorOf([&] { t.SetTime(24, 0, 0, 0); }));
  EXPECT_EQ(kFields, LogicErrorOf([&] { t.SetTime(0, 60, 0, 0); }));
  EXPECT_EQ(kFields, LogicErrorOf([&] { t.SetTime(0, 0, 60, 0); }));
  EXPECT_EQ(kFields, LogicErrorOf([&] { t.SetTime(0, 0, 0, 10000); }));
  EXPECT_EQ(kFields, LogicErrorOf([&] { t.SetTime(-1, 0, 0, 0); }));
  // Raw values outside 0..863999999 are refused, with a different text from the field check.
  EXPECT_EQ("Time::SetTime - Invalid time value", LogicErrorOf([&] { t.SetTime(864000000); }));
  EXPECT_EQ("Time::SetTime - Invalid time value", LogicErrorOf([&] { t.SetTime(-1); }));
}

TEST(Timestamp, StoredValueOutsideTheCalendarIsRefusedOnRead) {
  MVDB::Variant v;
  v = MVDB::Timestamp();  // cleared: day number outside the calendar
  EXPECT_EQ("Date::SetDate - Out of range", LogicErrorOf([&] { v.AsTimestamp(); }));
}

TEST(Int2String, PadsButNeverCuts) {
  // Pads with leading zeros to the width and keeps longer numbers whole; width 0 still gives one
  // digit.
  EXPECT_EQ("0007", MVDB::Int2String(7, 4));
  EXPECT_EQ("12345", MVDB::Int2String(12345, 4));
  EXPECT_EQ("0", MVDB::Int2String(0, 0));
}

}  // namespace
