/*
 * Turns archive values into text for a person and reads the number at the start of a text.
 * displayText picks a form by value type: dates go through shortDate, and the numeric types fall
 * to the export file's encoder in its plain form. leadingNumber works without any library parser.
 */
#include "extractor/core/value_text.h"

#include <cstdio>
#include <string>

#include "exportfile/export_writer.h"

namespace extractor {

using exportfile::LegacyType;

std::string displayText(const exportfile::LegacyValue& value) {
  switch (value.type) {
    case LegacyType::Null: return {};
    case LegacyType::Text:
    case LegacyType::Memo: return value.text;
    case LegacyType::DateTime: return shortDate(value);
    default: return exportfile::encodeValue(value, false);
  }
}

std::string shortDate(const exportfile::LegacyValue& value) {
  if (value.type != LegacyType::DateTime) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", value.date.day, value.date.month, value.date.year);
  return text;
}

double leadingNumber(const std::string& text) {
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return 0.0;
  double sign = 1.0;
  if (text[i] == '+' || text[i] == '-') sign = text[i++] == '-' ? -1.0 : 1.0;
  // Computed by hand rather than with strtod, which would follow the process locale's
  // decimal separator.
  double value = 0.0, scale = 0.0;
  // Digits before a point build the whole part; after it, scale weights each digit. For "
  // -12.5x": sign -1, value 12, '.' sets 0.1, '5' adds 0.5, and 'x' stops, giving -12.5.
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (scale == 0.0) {
        value = value * 10 + (c - '0');
      } else {
        value += (c - '0') * scale;
        scale /= 10;
      }
    } else if (c == '.' && scale == 0.0) {
      scale = 0.1;
    } else {
      break;
    }
  }
  return sign * value;
}

}  // namespace extractor
