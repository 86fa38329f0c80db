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

// Significant digits and decimal exponent of |value|, shortest form that reads back
// as the same double (or float), rounded to at most maxDigits digits.
void decompose(double value, int maxDigits, bool asFloat, std::string* digits, int* exponent) {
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
  if (static_cast<int>(mantissa.size()) > maxDigits) {
    r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, maxDigits - 1);
    text.assign(buf, r.ptr);
    e = text.find('e');
    mantissa = text.substr(0, e);
    mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
  }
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
  decompose(std::fabs(value), isSingle ? 7 : 15, isSingle, &digits, &exponent);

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

}  // namespace

std::string formatNumber(double value, int significantDigits) {
  return formatNumberOfType(value, significantDigits <= 7);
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

void ExportWriter::writeReferenceOrNull(const LegacyValue& v, const PaymentConditionIds& ids) {
  if (!v.isNull() && ids.contains(v)) {
    writeValue(v, false);
  } else {
    printLine("");
  }
}

}  // namespace exportfile
