/*
 * Converts between Access Date/Time day numbers and calendar dates, and decodes little-endian
 * integers, floats and replication ids from raw row bytes. Dates pass through the platform day
 * count: a day number is offset by kAccessEpoch before civilFromDays, and daysFromCivil minus that
 * epoch gives it back. The loads build values one byte at a time, so they work at any address and
 * on either host byte order.
 */
#include "legacy_archive/stored_value.h"

#include <cmath>
#include <cstring>

#include "platform/civil_days.h"

namespace legacy_archive {
namespace {

using platform::civilFromDays;
using platform::daysFromCivil;

// Access day 0 in the platform's day numbering. The range limits below are offsets from it.
const std::int64_t kAccessEpoch = daysFromCivil(1899, 12, 30);
const std::int64_t kFirstDay = daysFromCivil(100, 1, 1) - kAccessEpoch;     // -657434
const std::int64_t kLastDay = daysFromCivil(9999, 12, 31) - kAccessEpoch;   // 2958465

}  // namespace

// Both bounds lie one day past each end and are exclusive. -657434.5 passes, while -657435,
// 2958466, NaN and the infinities fail.
bool accessDaysInRange(double days) {
  // Day -657434 is 100-01-01; its time of day runs up to -657434.99999.
  return std::isfinite(days) && days > static_cast<double>(kFirstDay - 1) && days < static_cast<double>(kLastDay + 1);
}

exportfile::LegacyDate dateFromAccessDays(double days) {
  exportfile::LegacyDate out;
  if (!accessDaysInRange(days)) return out;
  // The fraction is taken as an absolute value, so time runs forward for negative days too. -1.25
  // gives whole -1 and 0.25 × 86400 = 21600 seconds, which is 06:00.
  double whole = std::trunc(days);
  auto seconds = static_cast<std::int64_t>(std::llround(std::fabs(days - whole) * 86400.0));
  auto dayNumber = static_cast<std::int64_t>(whole);
  if (seconds >= 86400) {  // the time of day rounded up to midnight: the next calendar day
    // The last day has no next day, so the time is held at 23:59:59 instead of moving past
    // 9999-12-31.
    if (dayNumber == kLastDay) {
      seconds = 86399;  // the last second Access can show
    } else {
      seconds -= 86400;
      dayNumber += 1;
    }
  }
  civilFromDays(kAccessEpoch + dayNumber, out.year, out.month, out.day);
  out.hour = static_cast<int>(seconds / 3600);
  out.minute = static_cast<int>(seconds / 60 % 60);
  out.second = static_cast<int>(seconds % 60);
  return out;
}

double accessDaysFromDate(const exportfile::LegacyDate& d) {
  double whole = static_cast<double>(daysFromCivil(d.year, d.month, d.day) - kAccessEpoch);
  double fraction = (d.hour * 3600 + d.minute * 60 + d.second) / 86400.0;
  // This mirrors the sign rule of dateFromAccessDays: a day before the epoch subtracts its time of
  // day, so 1899-12-29 06:00 is -1 - 0.25 = -1.25.
  return whole >= 0 ? whole + fraction : whole - fraction;
}

std::string guidText(const unsigned char* p) {
  static const char digits[] = "0123456789ABCDEF";
  // Byte order of each group as written: the first three are little-endian numbers, the
  // last two plain byte strings.
  static const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  std::string out = "{";
  // order maps each output byte to its stored position: stored bytes 6A 27 39 8E come out as
  // 8E39276A.
  for (int i = 0; i < 16; ++i) {
    // The dashes split the 32 hex digits into groups of 8-4-4-4-12.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += digits[p[order[i]] >> 4];
    out += digits[p[order[i]] & 15];
  }
  return out + "}";
}

std::int16_t loadInt16(const unsigned char* p) {
  // The shift works in int, and the cast keeps the low 16 bits, so bytes FF FF give -1.
  return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

std::int32_t loadInt32(const unsigned char* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                   (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

std::int64_t loadInt64(const unsigned char* p) {
  std::uint64_t v = 0;
  // Going from the highest byte down, each earlier byte is shifted up, so p[0] ends up as the
  // lowest byte.
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return static_cast<std::int64_t>(v);
}

float loadFloat(const unsigned char* p) {
  std::uint32_t bits = static_cast<std::uint32_t>(loadInt32(p));
  float f;
  // memcpy reinterprets the assembled bits as the float without a pointer cast.
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

double loadDouble(const unsigned char* p) {
  std::uint64_t bits = static_cast<std::uint64_t>(loadInt64(p));
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

}  // namespace legacy_archive
