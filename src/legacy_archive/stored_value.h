// Decoding of the values Access stores in a row, from their raw little-endian bytes.
// libmdb's own text formatting loses digits and years outside its date window, so every
// number, amount and date is read here instead.
#pragma once

#include <cstdint>
#include <string>

#include "exportfile/legacy_value.h"

namespace legacy_archive {

// Days since 1899-12-30 (Access Date/Time) to a calendar date and time, rounded to the
// second. A negative value counts whole days backwards and its fraction as the time of
// day, as Access does (-1.25 is 1899-12-29 06:00). The time of day always runs forward,
// so a time that rounds up to midnight gives the next calendar day whatever the sign
// (-1.9999999 is 1899-12-29 23:59:59.99, hence 1899-12-30 00:00). Values outside
// accessDaysInRange() give the epoch.
exportfile::LegacyDate dateFromAccessDays(double days);
// True for the day numbers Access can hold: 100-01-01 00:00 to 9999-12-31 23:59:59.
// Anything else in a stored Date/Time field is damage.
bool accessDaysInRange(double days);
double accessDaysFromDate(const exportfile::LegacyDate& date);

// Little-endian loads that do not care about alignment.
std::int16_t loadInt16(const unsigned char* p);
std::int32_t loadInt32(const unsigned char* p);
std::int64_t loadInt64(const unsigned char* p);
float loadFloat(const unsigned char* p);
double loadDouble(const unsigned char* p);

// A replication id (16 bytes: a GUID with its first three groups little-endian) in the
// form Access shows: "{8E39276A-BCA8-4AC4-891E-49911D8438DD}".
std::string guidText(const unsigned char* p);

// Currency: a 64-bit integer in ten-thousandths.
inline double currencyFromRaw(const unsigned char* p) { return static_cast<double>(loadInt64(p)) / 10000.0; }

}  // namespace legacy_archive
