/*
 * Computes, from an archive value, what the import stores for that value's line in an export file.
 * Non-numeric values go through lineText, which rebuilds the line a reader would return: the
 * Windows-1252 round trip, and memo lines joined. That text then goes to the text rule of the same
 * name. Numeric values skip the text and are read from the value's own number, and a Single is
 * read through its shortest decimal form. A Date/Time is written out as year-month-day text so
 * that the text rule's calendar check decides whether the date is kept.
 */
#include "exportfile/value_rules.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "exportfile/export_writer.h"
#include "exportfile/text_decoder.h"

namespace exportfile {
namespace rules {

namespace {

bool isWhole(LegacyType type) {
  return type == LegacyType::Byte || type == LegacyType::Integer || type == LegacyType::Long;
}
bool isDecimal(LegacyType type) {
  return type == LegacyType::Single || type == LegacyType::Double || type == LegacyType::Currency;
}

// Clamps a 64-bit integer to the 32-bit range, so 3000000000 becomes 2147483647 and -3000000000
// becomes -2147483648.
std::int32_t saturated(std::int64_t n) {
  if (n > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (n < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(n);
}

// The number a Single, Double or Currency holds, or none when it is not finite.
std::optional<double> decimalValue(const LegacyValue& value) {
  if (!std::isfinite(value.number)) return std::nullopt;
  if (value.type != LegacyType::Single) return value.number;
  // A Single means the decimal that its shortest form writes, not the binary fraction
  // a widening to double would add to it.
  char text[64];
  // For 0.1f, which widens to 0.100000001490116..., to_chars writes "0.1" and from_chars reads
  // back the double 0.1. If to_chars fails, the plain widened value is returned.
  const auto written = std::to_chars(text, text + sizeof text, static_cast<float>(value.number));
  double widened = value.number;
  if (written.ec == std::errc()) std::from_chars(text, written.ptr, widened);
  return widened;
}

// The whole number of a numeric value as the integer rules read it, or none.
std::optional<std::int32_t> wholeValue(const LegacyValue& value) {
  // Whole types carry their number in the 64-bit integer field and are only clamped here.
  if (isWhole(value.type)) return saturated(value.integer);
  const std::optional<double> number = decimalValue(value);
  if (!number) return std::nullopt;
  // The value is cut toward zero before the bounds are checked, so -2.7 gives -2 and 2147483647.9
  // cuts to 2147483647.0, which returns the maximum. A value that is not finite was already turned
  // away by decimalValue.
  const double cut = std::trunc(*number);
  if (cut >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (cut <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(cut);
}

bool isNumeric(const LegacyValue& value) { return isWhole(value.type) || isDecimal(value.type); }

}  // namespace

// ASCII passes unchanged, since Windows-1252 maps it one to one. Other text is converted to
// Windows-1252 and each byte back to UTF-8, so "€" survives while a character the code page lacks,
// such as "ω", comes back as "?".
std::string throughWindows1252(std::string_view utf8) {
  bool plain = true;
  for (const char c : utf8) plain = plain && static_cast<unsigned char>(c) < 0x80;
  if (plain) return std::string(utf8);
  long replaced = 0;
  const std::string bytes = utf8ToWindows1252(utf8, &replaced);
  std::string back;
  back.reserve(utf8.size());
  for (const char b : bytes) appendUtf8(back, windows1252ToCodePoint(static_cast<unsigned char>(b)));
  return back;
}

std::string joinedMemoLines(std::string_view text) {
  std::string joined;
  joined.reserve(text.size());
  std::size_t start = 0;
  // The test start <= size lets text ending in a break add a last empty line: "a\n" joins to
  // "a\n". No separator is added while joined is empty, so "\nx" gives "x" (leading empty lines
  // vanish), but "a\n\nb" keeps its middle empty line. CR LF counts as one break; a lone CR or LF
  // counts as one too.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    if (!joined.empty()) joined.push_back('\n');
    joined.append(text.substr(start, end - start));
    if (last) break;
    // A break at the very end leaves an empty last line: the writer ends the text's
    // last line with a line end of its own.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return joined;
}

// Null gives empty text and Boolean gives "T" or "F". Whole numbers are written in decimal. Text,
// memos and every other type (decimals, dates) take their encodeValue form through the
// Windows-1252 round trip; only a memo has its lines joined.
std::string lineText(const LegacyValue& value, bool memo) {
  switch (value.type) {
    case LegacyType::Null: return {};
    case LegacyType::Boolean: return value.boolean ? "T" : "F";
    case LegacyType::Byte:
    case LegacyType::Integer:
    case LegacyType::Long: return std::to_string(value.integer);
    case LegacyType::Text:
    case LegacyType::Memo: {
      std::string text = throughWindows1252(encodeValue(value, memo));
      return memo ? joinedMemoLines(text) : text;
    }
    default: return throughWindows1252(encodeValue(value, false));
  }
}

// A numeric value never reaches the text rule. A decimal that is not finite gives 0 here, while
// integerOrNull gives no value for it.
std::int32_t integer(const LegacyValue& value) {
  if (isNumeric(value)) return wholeValue(value).value_or(0);
  return integer(lineText(value, false));
}

std::optional<std::int32_t> integerOrNull(const LegacyValue& value) {
  if (isNumeric(value)) return wholeValue(value);
  return integerOrNull(lineText(value, false));
}

std::int32_t integerOrZero(const LegacyValue& value) {
  if (isNumeric(value)) return wholeValue(value).value_or(0);
  return integerOrZero(lineText(value, false));
}

double numberOrZero(const LegacyValue& value) { return numberOrNull(value).value_or(0.0); }

std::optional<double> numberOrNull(const LegacyValue& value) {
  // A whole number becomes a double exactly, as long as it stays within 2^53.
  if (isWhole(value.type)) return static_cast<double>(value.integer);
  if (isDecimal(value.type)) return decimalValue(value);
  return numberOrNull(lineText(value, false));
}

std::optional<Date> dateOrNull(const LegacyValue& value) {
  if (value.type != LegacyType::DateTime) return dateOrNull(lineText(value, false));
  // Month and day are not checked here: a date such as 2023-02-30 is formatted and left to the
  // text rule's check.
  if (value.date.year < 0 || value.date.year > 9999) return std::nullopt;
  Date date{value.date.year, value.date.month, value.date.day};
  // The text rule's own calendar check.
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return dateOrNull(std::string_view(text));
}

}  // namespace rules
}  // namespace exportfile
