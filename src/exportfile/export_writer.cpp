#include "exportfile/export_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <cstdio>

#include "exportfile/export_format.h"
#include "exportfile/text_decoder.h"

namespace exportfile {
namespace {

// Decimal exponents written without exponent form: 0.0001 ... 999999999999999.
constexpr int kSmallestPlainExponent = -4;
constexpr int kLargestPlainExponent = 14;

// Significant digits and decimal exponent of |value|: the shortest digits that read
// back as the same double (or, for a Single, as the same float).
void decompose(double value, bool asFloat, std::string* digits, int* exponent) {
  char buf[64];
  std::to_chars_result r;
  if (asFloat) {
    r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(value), std::chars_format::scientific);
  } else {
    r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  }
  std::string text(buf, r.ptr);
  std::size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  *digits = mantissa;
  *exponent = std::atoi(text.c_str() + e + 1);
}

std::string withoutControlCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 32 || c == '\t') out.push_back(c);
  }
  return out;
}

std::string formatNumberOfType(double value, bool isSingle) {
  if (!std::isfinite(value)) return "";
  if (value == 0.0) return "0";
  bool negative = value < 0;
  std::string digits;
  int exponent;
  decompose(std::fabs(value), isSingle, &digits, &exponent);

  std::string out = negative ? "-" : "";
  if (exponent < kSmallestPlainExponent || exponent > kLargestPlainExponent) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += exp;
  } else if (exponent >= 0) {
    std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
      out += digits + std::string(intDigits - digits.size(), '0');
    } else {
      out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
    }
  } else {
    // Below 1: the runtime's form starts with "."; only non-negative values get "0".
    out += (negative ? "" : "0");
    out += "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  return out;
}

// Calls line(start, length) for every line of text as the reader splits it: a line
// ends at LF, at CR, or at CR LF; the text after the last line end is the last line
// (the writer's own CR LF ends it). Stops when line returns true; returns that.
template <typename F>
bool forEachReadLine(std::string_view text, F&& line) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    if (line(start, i - start)) return true;
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return line(start, text.size() - start);
}

const std::string& markerBytes() {
  static const std::string bytes = [] {
    long replaced = 0;
    return utf8ToWindows1252(kEndOfMemoMarker, &replaced);
  }();
  return bytes;
}

}  // namespace

bool memoHoldsEndOfMemoLine(std::string_view utf8Text) {
  // Every character that is not ASCII becomes one byte, so the ASCII part of the
  // marker must stand in the text as it is: most notes are passed over at once.
  if (utf8Text.find("FINE MEMO") == std::string_view::npos) return false;
  long replaced = 0;
  const std::string bytes = utf8ToWindows1252(utf8Text, &replaced);
  const std::string& marker = markerBytes();
  return forEachReadLine(bytes, [&](std::size_t start, std::size_t length) {
    return std::string_view(bytes).substr(start, length) == marker;
  });
}

std::string withoutEndOfMemoLines(std::string_view utf8Text) {
  if (!memoHoldsEndOfMemoLine(utf8Text)) return std::string(utf8Text);
  // Line by line on the UTF-8 text: CR and LF are single bytes in both forms, so the
  // lines are the same, and each is compared as it will be written.
  const std::string& marker = markerBytes();
  std::string kept;
  std::size_t previousEnd = 0;  // where the line end before the current line starts
  bool first = true;
  forEachReadLine(utf8Text, [&](std::size_t start, std::size_t length) {
    long replaced = 0;
    const bool isMarker = utf8ToWindows1252(utf8Text.substr(start, length), &replaced) == marker;
    if (!isMarker) {
      // The line with the line end that stands before it (none before the first line kept).
      if (!first) kept.append(utf8Text.substr(previousEnd, start - previousEnd));
      kept.append(utf8Text.substr(start, length));
      first = false;
    }
    previousEnd = start + length;
    return false;
  });
  return kept;
}

std::string encodeValue(const LegacyValue& v, bool memo) {
  switch (v.type) {
    case LegacyType::Null:
      return "";
    case LegacyType::Boolean:
      return v.boolean ? "T" : "F";
    case LegacyType::Byte:
    case LegacyType::Integer:
    case LegacyType::Long:
      return std::to_string(v.integer);
    case LegacyType::Single:
      return formatNumberOfType(v.number, true);
    case LegacyType::Currency:
    case LegacyType::Double:
      return formatNumberOfType(v.number, false);
    case LegacyType::DateTime: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", v.date.year, v.date.month, v.date.day);
      return buf;
    }
    case LegacyType::Text:
    case LegacyType::Memo:
      return memo ? v.text : withoutControlCharacters(v.text);
    case LegacyType::Decimal:
    case LegacyType::Other:
      // Plain text forms; kept on one line even inside a memo field, since a line
      // break here would shift every following value line of the record.
      return withoutControlCharacters(v.text);
  }
  return "";
}

ExportWriter::ExportWriter(std::ostream& out) : out_(out) {}

void ExportWriter::writeEncoded(std::string_view utf8Text) {
  std::string bytes = utf8ToWindows1252(utf8Text, &replaced_);
  // Every line ends with CR LF, so a line's bytes are UTF-8 or not on their own.
  if (readsAsUtf8_) {
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
      nonAscii_ = true;
      readsAsUtf8_ = isValidUtf8(bytes);
    }
  }
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ExportWriter::printLine(std::string_view utf8Text) {
  writeEncoded(utf8Text);
  out_ << kLineEnd;
}

// std::to_string, not operator<<: a stream imbued with a grouping locale would write
// " 1.200 ", which the importer reads as 1.
void ExportWriter::printCount(long n) { printLine(" " + std::to_string(n) + " "); }

void ExportWriter::writeValue(const LegacyValue& v, bool memo) {
  printLine(encodeValue(v, memo));
  if (memo) writeEndOfMemo();
}

void ExportWriter::writeEndOfMemo() { printLine(kEndOfMemoMarker); }

void ExportWriter::endFile() {
  if (nonAscii_ && readsAsUtf8_) printLine(kWindows1252Mark);
}

void ExportWriter::writeReferenceOrNull(const LegacyValue& v, const PaymentConditionIds& ids) {
  if (!v.isNull() && ids.contains(v)) {
    writeValue(v, false);
  } else {
    printLine("");
  }
}

}  // namespace exportfile
