/*
 * Converts between calendar dates and day numbers counted from 31 December 1899, and between clock
 * times and ten-thousandths of a second since midnight. Out-of-range input throws
 * LogicExceptionImpl.
 */
#include "mvdb/calendar.h"

#include <locale>
#include <sstream>
#include <stdexcept>

#include "mvdb/errors.h"
#include "platform/civil_days.h"

namespace MVDB {

namespace {

// 31 December 1899, day 0 of the layer's day numbers.
const int64_t kEpoch = platform::daysFromCivil(1899, 12, 31);

// Rounds toward minus infinity. Example: FloorDiv(-1, 12) is 0 - 1 = -1, where plain division
// would give 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

void SplitDayNumber(int day_number, const char* error, int* y, int* m, int* d) {
  if (!Date::IsValidDayNumber(day_number)) throw LogicExceptionImpl(error);
  platform::civilFromDays(day_number + kEpoch, *y, *m, *d);
}

}  // namespace

bool Date::IsValidDayNumber(int day_number) {
  // The unsigned cast turns numbers below -693594 into large values, so one comparison checks both
  // ends. It accepts -693594 to 2958464.
  return static_cast<uint32_t>(day_number + 693594) <= 3652058u;
}

void Date::SetDate(int day_number) {
  if (!IsValidDayNumber(day_number)) throw LogicExceptionImpl("Date::SetDate - Out of range");
  day_number_ = day_number;
}

// Months and days outside their usual range carry over. Month 13 of 2020 becomes January 2021 and
// month 0 becomes December of the year before. Day 32 of January is counted from 1 January and
// lands on 1 February.
void Date::SetDate(int year, int month, int day) {
  const int64_t months = static_cast<int64_t>(month) - 1;
  const int64_t y = year + FloorDiv(months, 12);
  const int64_t m = months - FloorDiv(months, 12) * 12 + 1;
  const int64_t days = platform::daysFromCivil(y, m, 1) + (static_cast<int64_t>(day) - 1) - kEpoch;
  // Checked against the int range before the narrowing cast.
  if (days < INT32_MIN || days > INT32_MAX || !IsValidDayNumber(static_cast<int>(days)))
    throw LogicExceptionImpl("Date::SetDate - Out of range");
  day_number_ = static_cast<int>(days);
}

int Date::Year() const {
  int y, m, d;
  SplitDayNumber(day_number_, "Date::Year - Out of range", &y, &m, &d);
  return y;
}

int Date::Month() const {
  int y, m, d;
  SplitDayNumber(day_number_, "Date::Month - Out of range", &y, &m, &d);
  return m;
}

int Date::Day() const {
  int y, m, d;
  SplitDayNumber(day_number_, "Date::Day - Out of range", &y, &m, &d);
  return d;
}

void Time::SetTime(int time_value) {
  // The unsigned cast rejects negative values. 863999999 is the last tenth-thousandth of a 24-hour
  // day.
  if (static_cast<uint32_t>(time_value) > 863999999u)
    throw LogicExceptionImpl("Time::SetTime - Invalid time value");
  time_value_ = time_value;
}

void Time::SetTime(int hours, int minutes, int seconds, int tenthousandths) {
  if (static_cast<unsigned>(hours) > 23 || static_cast<unsigned>(minutes) > 59 ||
      static_cast<unsigned>(seconds) > 59 || static_cast<unsigned>(tenthousandths) > 9999)
    throw LogicExceptionImpl("Time::SetTime - Invalid hour, minute, second values");
  // Example: 13:05:07 and 42 ten-thousandths give ((13*60+5)*60+7)*10000+42 = 471070042.
  time_value_ = ((hours * 60 + minutes) * 60 + seconds) * 10000 + tenthousandths;
}

// One hour is 36000000 ten-thousandths and one minute is 600000.
int Time::Hours() const { return time_value_ / 36000000; }
int Time::Minutes() const { return (time_value_ % 36000000) / 600000; }
int Time::Seconds() const { return (time_value_ % 600000) / 10000; }
int Time::SubSeconds() const { return time_value_ % 10000; }

// The date is set first. Either call throws on invalid parts.
Timestamp::Timestamp(int year, int month, int day, int hours, int minutes, int seconds,
                     int tenthousandths) {
  SetDate(year, month, day);
  SetTime(hours, minutes, seconds, tenthousandths);
}

// The classic locale rules out digit grouping. width only pads with zeros and never truncates a
// longer value.
std::string Int2String(int value, int width) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.width(width);
  out.fill('0');
  out << value;
  if (!out) throw std::runtime_error("Int2String() conversion error");
  return out.str();
}

}  // namespace MVDB
