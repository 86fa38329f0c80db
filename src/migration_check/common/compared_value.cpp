/*
 * Builds comparable values and the helpers that compare, hash, show and order them. Each factory
 * sets the kind and exactly one payload field, leaving the others at their defaults. canonical
 * gives an exact identity text, display gives the report's form, and sameValue compares with the
 * numeric tolerance. hashText spreads texts over buckets, and keyBefore orders key texts with
 * numbers read as numbers.
 */
#include "migration_check/common/compared_value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace migration_check {

ComparedValue ComparedValue::ofInteger(std::int64_t v) {
  ComparedValue c;
  c.kind = Kind::Integer;
  c.integer = v;
  return c;
}

ComparedValue ComparedValue::ofNumber(double v) {
  ComparedValue c;
  c.kind = Kind::Number;
  c.number = v;
  return c;
}

ComparedValue ComparedValue::ofText(std::string v) {
  ComparedValue c;
  c.kind = Kind::Text;
  c.text = std::move(v);
  return c;
}

ComparedValue ComparedValue::ofDate(int year, int month, int day, int hours, int minutes, int seconds,
                                    int tenthousandths) {
  char text[80];
  // At midnight only the date is written, for example "2024-01-31". Any other time gives
  // "2024-01-31 08:05:00.0000".
  if (hours == 0 && minutes == 0 && seconds == 0 && tenthousandths == 0)
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  else
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%04d", year, month, day, hours, minutes, seconds,
                  tenthousandths);
  ComparedValue c;
  c.kind = Kind::Date;
  c.text = text;
  return c;
}

std::string ComparedValue::canonical() const {
  switch (kind) {
    // The one-letter kind prefix keeps the integer 12 ("I12") apart from the text "12" ("T12").
    case Kind::Null: return "N";
    case Kind::Integer: return "I" + std::to_string(integer);
    case Kind::Number: {
      char text[40];
      // Seventeen significant digits are enough for the text to identify the exact double.
      std::snprintf(text, sizeof text, "R%.17g", number);
      return text;
    }
    case Kind::Date: return "D" + text;
    case Kind::Text: return "T" + text;
  }
  return "N";
}

std::string ComparedValue::display() const {
  switch (kind) {
    case Kind::Null: return "NULL";
    case Kind::Integer: return std::to_string(integer);
    case Kind::Number: {
      char text[40];
      std::snprintf(text, sizeof text, "%.15g", number);
      return text;
    }
    case Kind::Date: return text;
    case Kind::Text: {
      constexpr std::size_t kShown = 60;
      if (text.size() <= kShown) return "\"" + text + "\"";
      std::size_t cut = kShown;
      // Never inside a UTF-8 sequence.
      while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u) --cut;
      return "\"" + text.substr(0, cut) + "…\" (" + std::to_string(text.size()) + " byte)";
    }
  }
  return "NULL";
}

bool sameValue(const ComparedValue& a, const ComparedValue& b) {
  if (a.kind != b.kind) return false;
  // The factories leave the unused payload field at its default, so comparing both fields decides
  // on the one the kind uses.
  if (a.kind != ComparedValue::Kind::Number) return a.integer == b.integer && a.text == b.text;
  const double scale = std::max(std::fabs(a.number), std::fabs(b.number));
  // Relative tolerance: 100 and 100.00000000001 differ by 1e-11, which is within 1e-12 × 100 =
  // 1e-10, so they are equal. Two values that are both below 1e-12 in size also count as equal.
  return std::fabs(a.number - b.number) <= 1e-12 * scale || scale < 1e-12;
}

std::uint64_t hashText(std::string_view text, std::uint64_t seed) {
  // FNV-1a, then a final mix so that nearby texts spread over the buckets.
  std::uint64_t h = 0xcbf29ce484222325ULL ^ (seed * 0x9E3779B97F4A7C15ULL);
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

// Strict ordering. When both sides reach a digit run, leading zeros are skipped but the last digit
// is kept. The run with more significant digits is larger, and runs of the same length compare as
// text.
bool keyBefore(const std::string& a, const std::string& b) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      std::size_t ei = i, ej = j;
      while (ei < a.size() && digit(a[ei])) ++ei;
      while (ej < b.size() && digit(b[ej])) ++ej;
      std::size_t si = i, sj = j;
      while (si + 1 < ei && a[si] == '0') ++si;
      while (sj + 1 < ej && b[sj] == '0') ++sj;
      // "ID=9" against "ID=10": the runs "9" and "10" have lengths 1 and 2, so "ID=9" comes first.
      if (ei - si != ej - sj) return ei - si < ej - sj;
      const int c = a.compare(si, ei - si, b, sj, ej - sj);
      if (c != 0) return c < 0;
      // Runs that differ only by leading zeros, such as "007" and "7", compare equal, and the scan
      // goes on after them.
      i = ei;
      j = ej;
    } else {
      if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
      ++i;
      ++j;
    }
  }
  // When one side runs out, the side with less left comes first. Keys that compare equal give
  // false both ways.
  return a.size() - i < b.size() - j;
}

}  // namespace migration_check
