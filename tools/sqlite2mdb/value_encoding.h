// Conversion of source values into the bytes Jet 4 stores for each Access type.
#pragma once

#include <cstdint>
#include <string>

#include "access_type.h"

namespace jet4 {

// One value as the source delivers it (SQLite's storage classes).
struct SourceValue {
  enum Kind { kNull, kInteger, kReal, kText } kind = kNull;
  std::int64_t integer = 0;
  double real = 0;
  std::string text;  // UTF-8
};

// Writes the fixed-size bytes of a non-Null value of a fixed column.
// Throws std::runtime_error when the value does not fit the type.
void encodeFixed(const ColumnSpec& column, const SourceValue& value, std::uint8_t* out);

// True for a Yes/No value that is set (Null counts as No: Access has no Null booleans).
bool yesNoValue(const SourceValue& value);

// UTF-8 to UCS-2 little endian (UTF-16, surrogate pairs for characters beyond the BMP).
std::string utf8ToUcs2(const std::string& utf8);

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]" (or with 'T') to Access's day count
// from 1899-12-30; the time is the fraction, kept positive for days before 1899-12-30.
double accessDateFromText(const std::string& text);

// Currency is a 64-bit integer of ten-thousandths.
std::int64_t currencyFromText(const std::string& text);

}  // namespace jet4
