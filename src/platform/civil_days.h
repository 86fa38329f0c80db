// Day counts of the proleptic Gregorian calendar, the arithmetic under both date codecs:
// the database layer's day numbers (day 0 is 31 December 1899) and the Access archive's
// stored dates (day 0 is 30 December 1899). Header only, so that neither needs to link
// this library for it.
#pragma once

#include <cstdint>

namespace platform {

// Days since 1 January 1970 of a date with month 1..12 and day 1..31 (H. Hinnant's
// algorithm: the year counted from March, so that the leap day falls at its end).
constexpr std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
  const std::int64_t y = year - (month <= 2);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The date of a day count since 1 January 1970; the inverse of daysFromCivil.
constexpr void civilFromDays(std::int64_t days, int& year, int& month, int& day) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t m = mp + (mp < 10 ? 3 : -9);
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(m);
  year = static_cast<int>(yoe + era * 400 + (m <= 2));
}

}  // namespace platform
