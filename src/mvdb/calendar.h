// Dates and times of the database layer. A Date is a day number (day 1 is 1 January 1900,
// day 0 is 31 December 1899), valid from 1 January 0001 to 31 December 9999; a Time counts
// ten-thousandths of a second since midnight. No time zone.
#ifndef MVDB_CALENDAR_H_
#define MVDB_CALENDAR_H_

#include <cstdint>
#include <string>

namespace MVDB {

class Date {
 public:
  Date() = default;
  virtual ~Date() = default;

  void SetDate(int day_number);
  // Months and days outside their ranges carry into the neighbouring months and years.
  void SetDate(int year, int month, int day);
  int GetDate() const { return day_number_; }
  int Year() const;
  int Month() const;
  int Day() const;
  void Clear() { day_number_ = kCleared; }

  static bool IsValidDayNumber(int day_number);

 private:
  static const int kCleared = -693595;
  int day_number_ = kCleared;
};

class Time {
 public:
  Time() = default;
  virtual ~Time() = default;

  void SetTime(int time_value);
  void SetTime(int hours, int minutes, int seconds, int tenthousandths);
  int GetTime() const { return time_value_; }
  int Hours() const;
  int Minutes() const;
  int Seconds() const;
  int SubSeconds() const;
  void Clear() { time_value_ = 0; }

 private:
  int time_value_ = 0;
};

class Timestamp : public Date, public Time {
 public:
  Timestamp() = default;
  Timestamp(int year, int month, int day, int hours, int minutes, int seconds,
            int tenthousandths);
  ~Timestamp() override = default;
  void Clear() {
    Date::Clear();
    Time::Clear();
  }
};

// Decimal text of value, left-padded with "0" to width characters; never cut.
std::string Int2String(int value, int width);

}  // namespace MVDB

#endif  // MVDB_CALENDAR_H_
