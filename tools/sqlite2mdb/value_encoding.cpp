/*
 * Converts SQLite-style values into the byte forms of the Access fixed types, UCS-2 text,
 * day-count dates and ten-thousandth currency amounts. encodeFixed picks the conversion by column
 * type, using wholeNumber or realNumber so integers, reals and numeric text are accepted alike,
 * and checks ranges before writing through put16, put32 and put64. Any value that cannot be
 * converted ends in a runtime_error naming the column, its type and the value.
 */
#include "value_encoding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "jet4_layout.h"

namespace jet4 {
namespace {

[[noreturn]] void badValue(const ColumnSpec& column, const std::string& why) {
  throw std::runtime_error("column " + column.name + " (" + accessTypeName(column.type) + "): " + why);
}

std::string describe(const SourceValue& value) {
  switch (value.kind) {
    case SourceValue::kInteger: return std::to_string(value.integer);
    case SourceValue::kReal: return std::to_string(value.real);
    case SourceValue::kText: return "'" + value.text + "'";
    default: return "Null";
  }
}

// Reals count only when integral and below 9e15 in magnitude, where a double still holds every
// whole number; text must parse in full, so "12" passes while "12a" and "" throw.
std::int64_t wholeNumber(const ColumnSpec& column, const SourceValue& value) {
  if (value.kind == SourceValue::kInteger) return value.integer;
  if (value.kind == SourceValue::kReal && value.real == std::floor(value.real) && std::fabs(value.real) < 9e15)
    return static_cast<std::int64_t>(value.real);
  if (value.kind == SourceValue::kText) {
    char* end = nullptr;
    const long long v = std::strtoll(value.text.c_str(), &end, 10);
    if (end != value.text.c_str() && *end == '\0') return v;
  }
  badValue(column, "not a whole number: " + describe(value));
}

// Numeric text is accepted only when strtod consumes all of it, as in wholeNumber.
double realNumber(const ColumnSpec& column, const SourceValue& value) {
  if (value.kind == SourceValue::kInteger) return static_cast<double>(value.integer);
  if (value.kind == SourceValue::kReal) return value.real;
  if (value.kind == SourceValue::kText) {
    char* end = nullptr;
    const double v = std::strtod(value.text.c_str(), &end);
    if (end != value.text.c_str() && *end == '\0') return v;
  }
  badValue(column, "not a number: " + describe(value));
}

// The year is shifted to begin in March, which puts the leap day at its end; doy is the day within
// that shifted year.
std::int64_t daysFromCivil(int y, unsigned m, unsigned d) {
  // Days since 1970-01-01 in the proleptic Gregorian calendar (H. Hinnant's algorithm).
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

}  // namespace

bool yesNoValue(const SourceValue& value) {
  switch (value.kind) {
    case SourceValue::kInteger: return value.integer != 0;
    case SourceValue::kReal: return value.real != 0;
    case SourceValue::kText:
      // Empty text and the listed spellings count as No; any other text counts as Yes.
      return !(value.text.empty() || value.text == "0" || value.text == "F" || value.text == "f" ||
               value.text == "N" || value.text == "n" || value.text == "false" || value.text == "False");
    default: return false;
  }
}

void encodeFixed(const ColumnSpec& column, const SourceValue& value, std::uint8_t* out) {
  switch (column.type) {
    case AccessType::kByte: {
      const std::int64_t v = wholeNumber(column, value);
      if (v < 0 || v > 255) badValue(column, "out of range: " + describe(value));
      out[0] = static_cast<std::uint8_t>(v);
      return;
    }
    case AccessType::kInteger: {
      const std::int64_t v = wholeNumber(column, value);
      if (v < -32768 || v > 32767) badValue(column, "out of range: " + describe(value));
      // The cast through int16 gives the two's-complement bits: -1 is written as 0xFFFF.
      put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
      return;
    }
    case AccessType::kLong: {
      const std::int64_t v = wholeNumber(column, value);
      if (v < INT32_MIN || v > INT32_MAX) badValue(column, "out of range: " + describe(value));
      put32(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(v)));
      return;
    }
    case AccessType::kCurrency: {
      std::int64_t units;
      // Integers scale exactly, text goes through currencyFromText, which drops digits past the
      // fourth decimal, and a real is rounded: 1.23456 becomes 12346 units.
      if (value.kind == SourceValue::kInteger) units = value.integer * 10000;
      else if (value.kind == SourceValue::kText) units = currencyFromText(value.text);
      else units = std::llround(realNumber(column, value) * 10000.0);
      put64(out, static_cast<std::uint64_t>(units));
      return;
    }
    case AccessType::kSingle: {
      const float f = static_cast<float>(realNumber(column, value));
      std::uint32_t bits;
      // The float's bit pattern is copied out and written as one 32-bit word.
      std::memcpy(&bits, &f, 4);
      put32(out, bits);
      return;
    }
    case AccessType::kDouble: {
      const double d = realNumber(column, value);
      std::uint64_t bits;
      std::memcpy(&bits, &d, 8);
      put64(out, bits);
      return;
    }
    case AccessType::kDateTime: {
      // Text is a calendar date; a number is taken as Access's own day count.
      const double d = value.kind == SourceValue::kText ? accessDateFromText(value.text) : realNumber(column, value);
      std::uint64_t bits;
      std::memcpy(&bits, &d, 8);
      put64(out, bits);
      return;
    }
    default:
      badValue(column, "not a fixed-length type");
  }
}

std::string utf8ToUcs2(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size() * 2);
  auto unit = [&out](std::uint32_t u) {
    out += static_cast<char>(u & 0xff);
    out += static_cast<char>((u >> 8) & 0xff);
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    std::uint32_t cp;
    int extra;
    if (c < 0x80) { cp = c; extra = 0; }
    else if ((c & 0xe0) == 0xc0) { cp = c & 0x1f; extra = 1; }
    else if ((c & 0xf0) == 0xe0) { cp = c & 0x0f; extra = 2; }
    else if ((c & 0xf8) == 0xf0) { cp = c & 0x07; extra = 3; }
    else throw std::runtime_error("text is not valid UTF-8");
    // A lead byte that needs more continuation bytes than remain is rejected before any of them
    // are read.
    if (extra > 0 && i + extra >= utf8.size())
      throw std::runtime_error("text is not valid UTF-8");
    for (int k = 1; k <= extra; ++k) {
      const unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
      if ((cc & 0xc0) != 0x80) throw std::runtime_error("text is not valid UTF-8");
      cp = cp << 6 | (cc & 0x3f);
    }
    i += 1 + extra;
    // Example: U+1F600 less 0x10000 is 0xF600, giving the pair 0xD83D, 0xDE00, each written low
    // byte first.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      unit(0xd800 + (cp >> 10));
      unit(0xdc00 + (cp & 0x3ff));
    } else {
      unit(cp);
    }
  }
  return out;
}

double accessDateFromText(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  double s = 0;
  char sep = ' ';
  // sscanf returns how many fields it filled: 3 is a date alone, 6 or 7 a date with a time whose
  // seconds are optional, while 4 or 5 means an incomplete time and is refused.
  const int n = std::sscanf(text.c_str(), "%d-%d-%d%c%d:%d:%lf", &y, &mo, &d, &sep, &h, &mi, &s);
  if (n < 3 || mo < 1 || mo > 12 || d < 1 || d > 31 || (n > 3 && n < 6) || (n > 3 && sep != ' ' && sep != 'T') ||
      h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s >= 60)
    throw std::runtime_error("not a date: '" + text + "'");
  // Subtracting the day number of 1899-12-30 moves the origin to Access's, so 1900-01-01 gives 2.
  const std::int64_t days = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) -
                            daysFromCivil(1899, 12, 30);
  const double fraction = (h * 3600.0 + mi * 60.0 + s) / 86400.0;
  // Example: "1900-01-01 06:00" gives 2.25 and "1899-12-29 12:00" gives -1.5.
  return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

std::int64_t currencyFromText(const std::string& text) {
  // Parsed digit by digit so that amounts keep their exact ten-thousandths.
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t units = 0;
  int decimals = -1;
  bool digits = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    // Only the first point starts the decimals; a second one fails the digit check.
    if (c == '.' && decimals < 0) { decimals = 0; continue; }
    if (c < '0' || c > '9') throw std::runtime_error("not an amount: '" + text + "'");
    digits = true;
    if (decimals >= 4) continue;  // Currency keeps four decimals; further ones are dropped
    units = units * 10 + (c - '0');
    if (decimals >= 0) ++decimals;
  }
  if (!digits) throw std::runtime_error("not an amount: '" + text + "'");
  // Missing decimals are filled with zeros: "12.5" reads as 125 with one decimal and becomes
  // 125000, and "-3" becomes -30000.
  for (int k = decimals < 0 ? 0 : decimals; k < 4; ++k) units *= 10;
  return negative ? -units : units;
}

}  // namespace jet4
