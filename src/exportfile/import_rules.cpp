#include "exportfile/import_rules.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace exportfile {
namespace rules {
namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int daysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2) {
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
  }
  return kDays[month - 1];
}

// Reads 1 to maxDigits digits at s[*i]; false when there is none.
bool readDigits(std::string_view s, std::size_t* i, int maxDigits, int* value) {
  int v = 0, n = 0;
  while (*i < s.size() && n < maxDigits && isDigit(s[*i])) {
    v = v * 10 + (s[*i] - '0');
    ++*i;
    ++n;
  }
  *value = v;
  return n > 0;
}

std::string_view trimBoth(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && isSpace(line[start])) ++start;
  return trimRight(line.substr(start));
}

// What a line holds for the integer rules, read exactly: a whole number (its value, when
// within 32 bits), a number with a fraction, a whole number beyond 32 bits, or no
// number at all (anything else than the whole line, blanks around it aside, in the
// number forms the writer uses: "-12", "12.5", "-.5", "1E+15", "1.5E-07").
enum class Shape { NotANumber, Whole, Fraction, TooLarge };
struct Exact {
  Shape shape = Shape::NotANumber;
  std::int32_t value = 0;
};

Exact exactNumber(std::string_view line) {
  const std::string_view t = trimBoth(line);
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  std::string digits;  // every digit, the point left out
  std::size_t fractionDigits = 0;
  while (i < t.size() && isDigit(t[i])) digits += t[i++];
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && isDigit(t[i])) { digits += t[i++]; ++fractionDigits; }
  }
  if (digits.empty()) return {};
  long exponent = 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negativeExponent = t[i++] == '-';
    if (i >= t.size() || !isDigit(t[i])) return {};
    for (; i < t.size() && isDigit(t[i]); ++i) {
      if (exponent < 100000) exponent = exponent * 10 + (t[i] - '0');
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (i != t.size()) return {};
  // The value is digits x 10^scale.
  long scale = exponent - static_cast<long>(fractionDigits);
  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return {Shape::Whole, 0};
  digits.erase(0, first);
  while (digits.back() == '0') { digits.pop_back(); ++scale; }
  if (scale < 0) return {Shape::Fraction, 0};
  if (static_cast<long>(digits.size()) + scale > 10) return {Shape::TooLarge, 0};
  std::int64_t magnitude = 0;
  for (char c : digits) magnitude = magnitude * 10 + (c - '0');
  for (long k = 0; k < scale; ++k) magnitude *= 10;
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    return {Shape::TooLarge, 0};
  return {Shape::Whole, static_cast<std::int32_t>(value)};
}

// True when the leading digits of a line that is no number run past the 32-bit range.
bool leadingDigitsOverflow(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && isSpace(line[i])) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  const std::int64_t limit = negative ? -std::int64_t(std::numeric_limits<std::int32_t>::min())
                                      : std::numeric_limits<std::int32_t>::max();
  std::int64_t magnitude = 0;
  for (; i < line.size() && isDigit(line[i]); ++i) {
    magnitude = magnitude * 10 + (line[i] - '0');
    if (magnitude > limit) return true;
  }
  return false;
}

// The integer rules' reading: a whole number exactly (also "1E+3", "12.0"), otherwise
// the leading digits.
std::optional<std::int32_t> integerValue(std::string_view line) {
  const Exact exact = exactNumber(line);
  if (exact.shape == Shape::Whole) return exact.value;
  return leadingInteger(line);
}

}  // namespace

bool integerFits(std::string_view line) {
  switch (exactNumber(line).shape) {
    case Shape::Whole: return true;
    case Shape::Fraction:
    case Shape::TooLarge: return false;
    case Shape::NotANumber: break;
  }
  return !leadingDigitsOverflow(line);
}

// The smallest magnitude other than 0 that the number rules let through to the engine.
constexpr double kSmallestStored = 1e-290;

bool numberFits(std::string_view line) {
  std::string_view t = trimBoth(line);
  if (t.empty()) return true;
  if (const std::optional<double> value = leadingNumber(t)) {
    // The database layer hands a double to the engine as its text of 16 significant
    // digits, which the engine refuses beyond the largest double and, other than 0,
    // below about 1E-294 (Firebird 3; the bound kept here is 1E-290).
    const double magnitude = std::fabs(*value);
    if (magnitude == 0.0 || (magnitude >= kSmallestStored && magnitude < 1.7976931348623e308)) return true;
    char text[40];
    std::snprintf(text, sizeof text, "%.16g", magnitude);
    const double sent = std::strtod(text, nullptr);
    return std::isfinite(sent) && (sent == 0.0 || sent >= kSmallestStored);
  }
  // No number, or one a double cannot hold: only digits tell the second apart.
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  if (i < t.size() && t[i] == '.') ++i;
  return !(i < t.size() && isDigit(t[i]));
}

std::string_view trimRight(std::string_view line) {
  std::size_t n = line.size();
  while (n > 0 && isSpace(line[n - 1])) --n;
  return line.substr(0, n);
}

std::optional<std::int32_t> leadingInteger(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && isSpace(line[i])) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
    negative = line[i] == '-';
    ++i;
  }
  if (i >= line.size() || !isDigit(line[i])) return std::nullopt;
  // Accumulate as a negative magnitude so INT32_MIN fits; saturate beyond the range.
  const std::int64_t limit = negative ? -std::int64_t(std::numeric_limits<std::int32_t>::min())
                                      : std::numeric_limits<std::int32_t>::max();
  std::int64_t magnitude = 0;
  for (; i < line.size() && isDigit(line[i]); ++i) {
    magnitude = magnitude * 10 + (line[i] - '0');
    if (magnitude > limit) magnitude = limit;  // keep consuming digits, value stays put
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::optional<double> leadingNumber(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && isSpace(line[i])) ++i;

  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
    negative = line[i] == '-';
    ++i;
  }
  std::size_t bodyStart = i;
  std::size_t digits = 0;
  while (i < line.size() && isDigit(line[i])) { ++i; ++digits; }
  if (i < line.size() && line[i] == '.') {
    ++i;
    while (i < line.size() && isDigit(line[i])) { ++i; ++digits; }
  }
  if (digits == 0) return std::nullopt;
  // An exponent counts only when digits follow it ("1E" is 1, "1E+5" is 100000).
  if (i < line.size() && (line[i] == 'e' || line[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < line.size() && (line[j] == '+' || line[j] == '-')) ++j;
    if (j < line.size() && isDigit(line[j])) {
      while (j < line.size() && isDigit(line[j])) ++j;
      i = j;
    }
  }
  double value = 0.0;
  auto result = std::from_chars(line.data() + bodyStart, line.data() + i, value,
                                std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Too small for a double is zero; too large is not a number a column can hold.
    std::string_view body = line.substr(bodyStart, i - bodyStart);
    std::size_t e = body.find_first_of("eE");
    if (e != std::string_view::npos && e + 1 < body.size() && body[e + 1] == '-') return 0.0;
    return std::nullopt;
  }
  if (result.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

std::int32_t integer(std::string_view line) { return integerValue(line).value_or(0); }

std::optional<std::int32_t> integerOrNull(std::string_view line) {
  std::string_view t = trimRight(line);
  if (t.empty()) return std::nullopt;
  return integerValue(t);
}

std::int32_t integerOrZero(std::string_view line) {
  return integerValue(trimRight(line)).value_or(0);
}

double numberOrZero(std::string_view line) {
  return leadingNumber(trimRight(line)).value_or(0.0);
}

std::optional<double> numberOrNull(std::string_view line) {
  std::string_view t = trimRight(line);
  if (t.empty()) return std::nullopt;
  return leadingNumber(t);
}

std::optional<Date> dateOrNull(std::string_view line) {
  std::string_view t = trimRight(line);
  std::size_t i = 0;
  Date d;
  if (!readDigits(t, &i, 4, &d.year)) return std::nullopt;
  if (i >= t.size() || t[i] != '-') return std::nullopt;
  ++i;
  if (!readDigits(t, &i, 2, &d.month)) return std::nullopt;
  if (i >= t.size() || t[i] != '-') return std::nullopt;
  ++i;
  if (!readDigits(t, &i, 2, &d.day)) return std::nullopt;
  if (i != t.size()) return std::nullopt;
  if (d.month < 1 || d.month > 12) return std::nullopt;
  if (d.day < 1 || d.day > daysInMonth(d.year, d.month)) return std::nullopt;
  return d;
}

std::string text(std::string_view line) { return std::string(line); }

std::optional<std::string> textOrNull(std::string_view line) {
  if (line.empty()) return std::nullopt;
  return std::string(line);
}

std::optional<std::string> trimmedTextOrNull(std::string_view line) {
  std::string_view t = trimRight(line);
  if (t.empty()) return std::nullopt;
  return std::string(t);
}

bool flagS(std::string_view line) { return line == "S"; }
bool flagT(std::string_view line) { return line == "T"; }

std::string truncateCharacters(std::string_view utf8, std::size_t maxChars) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // A character starts at every byte that is not a continuation byte.
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
      if (chars == maxChars) return std::string(utf8.substr(0, i));
      ++chars;
    }
  }
  return std::string(utf8);
}

}  // namespace rules
}  // namespace exportfile
