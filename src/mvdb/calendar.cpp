#include "mvdb/calendar.h"

#include <locale>
#include <sstream>
#include <stdexcept>

#include "mvdb/errors.h"

namespace MVDB {

namespace {

// Days since 1 January 1970 of a proleptic Gregorian date (the year counted from March so
// that the leap day falls at its end).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int* year, int* month, int* day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp + (mp < 10 ? 3 : -9);
  *year = static_cast<int>(yoe + era * 400 + (m <= 2));
  *month = static_cast<int>(m);
  *day = static_cast<int>(d);
}

// 31 December 1899, day 0 of the layer's day numbers.
const int64_t kEpoch = DaysFromCivil(1899, 12, 31);

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

void SplitDayNumber(int day_number, const char* error, int* y, int* m, int* d) {
  if (!Date::IsValidDayNumber(day_number)) throw LogicExceptionImpl(error);
  CivilFromDays(day_number + kEpoch, y, m, d);
}

}  // namespace

bool Date::IsValidDayNumber(int day_number) {
  return static_cast<uint32_t>(day_number + 693594) <= 3652058u;
}

void Date::SetDate(int day_number) {
  if (!IsValidDayNumber(day_number)) throw LogicExceptionImpl("Date::SetDate - Out of range");
  day_number_ = day_number;
}

void Date::SetDate(int year, int month, int day) {
  const int64_t months = static_cast<int64_t>(month) - 1;
  const int64_t y = year + FloorDiv(months, 12);
  const int64_t m = months - FloorDiv(months, 12) * 12 + 1;
  const int64_t days = DaysFromCivil(y, m, 1) + (static_cast<int64_t>(day) - 1) - kEpoch;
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
  if (static_cast<uint32_t>(time_value) > 863999999u)
    throw LogicExceptionImpl("Time::SetTime - Invalid time value");
  time_value_ = time_value;
}

void Time::SetTime(int hours, int minutes, int seconds, int tenthousandths) {
  if (static_cast<unsigned>(hours) > 23 || static_cast<unsigned>(minutes) > 59 ||
      static_cast<unsigned>(seconds) > 59 || static_cast<unsigned>(tenthousandths) > 9999)
    throw LogicExceptionImpl("Time::SetTime - Invalid hour, minute, second values");
  time_value_ = ((hours * 60 + minutes) * 60 + seconds) * 10000 + tenthousandths;
}

int Time::Hours() const { return time_value_ / 36000000; }
int Time::Minutes() const { return (time_value_ % 36000000) / 600000; }
int Time::Seconds() const { return (time_value_ % 600000) / 10000; }
int Time::SubSeconds() const { return time_value_ % 10000; }

Timestamp::Timestamp(int year, int month, int day, int hours, int minutes, int seconds,
                     int tenthousandths) {
  SetDate(year, month, day);
  SetTime(hours, minutes, seconds, tenthousandths);
}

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
