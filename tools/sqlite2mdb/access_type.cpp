/*
 * Maps the type text of an SQLite column declaration to an AccessType, then derives from that enum
 * the Jet type byte, the fixed-or-variable choice, the row size, the defined length and a display
 * name. Only parseAccessType reads text, so the other functions just switch on the enum.
 */
#include "access_type.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace jet4 {
namespace {

// Drops blanks and the quoting characters SQLite accepts, then lowercases what is left, so
// "[LONG]" and "Date / Time" become "long" and "date/time". The cast to unsigned char keeps
// tolower defined for bytes above 127.
std::string normalised(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '"' || c == '[' || c == ']' || c == '`') continue;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace

// textLength is zeroed first, so it is nonzero only when kText is returned. Because blanks are
// removed, "Long Integer" matches "longinteger".
AccessType parseAccessType(const std::string& declared, unsigned* textLength) {
  const std::string t = normalised(declared);
  *textLength = 0;
  if (t == "yes/no" || t == "yesno" || t == "boolean" || t == "bit") return AccessType::kYesNo;
  if (t == "byte") return AccessType::kByte;
  if (t == "integer" || t == "short") return AccessType::kInteger;
  if (t == "long" || t == "longinteger") return AccessType::kLong;
  if (t == "currency" || t == "money") return AccessType::kCurrency;
  if (t == "single") return AccessType::kSingle;
  if (t == "double") return AccessType::kDouble;
  if (t == "date/time" || t == "datetime" || t == "date") return AccessType::kDateTime;
  if (t == "memo" || t == "longtext") return AccessType::kMemo;
  // Any text starting with "text" lands here: "Text(50)" leaves rest "(50)", while "textual"
  // leaves "ual" and is rejected below.
  if (t.rfind("text", 0) == 0) {
    std::string rest = t.substr(4);
    unsigned length = 255;  // Access's largest Text field, its default when no size is given
    if (!rest.empty()) {
      // The size check rejects "()", which has no digits between the parentheses.
      if (rest.front() != '(' || rest.back() != ')' || rest.size() < 3)
        throw std::runtime_error("not an Access column type: " + declared);
      const std::string digits = rest.substr(1, rest.size() - 2);
      if (!std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        throw std::runtime_error("not an Access column type: " + declared);
      length = static_cast<unsigned>(std::stoul(digits));
      // Digits alone pass the check above, so "Text(0)" and "Text(256)" are caught here.
      if (length == 0 || length > 255)
        throw std::runtime_error("Text length outside 1-255: " + declared);
    }
    *textLength = length;
    return AccessType::kText;
  }
  throw std::runtime_error("not an Access column type: " + declared);
}

std::uint8_t jetTypeCode(AccessType type) {
  switch (type) {
    case AccessType::kYesNo: return 0x01;
    case AccessType::kByte: return 0x02;
    case AccessType::kInteger: return 0x03;
    case AccessType::kLong: return 0x04;
    case AccessType::kCurrency: return 0x05;
    case AccessType::kSingle: return 0x06;
    case AccessType::kDouble: return 0x07;
    case AccessType::kDateTime: return 0x08;
    case AccessType::kText: return 0x0a;
    case AccessType::kOle: return 0x0b;
    case AccessType::kMemo: return 0x0c;
  }
  return 0;
}

bool isFixedLength(AccessType type) {
  return type != AccessType::kText && type != AccessType::kMemo && type != AccessType::kOle;
}

// A return of 0 means either Yes/No or a variable type, so check isFixedLength before relying on
// it.
unsigned fixedSize(AccessType type) {
  switch (type) {
    case AccessType::kYesNo: return 0;
    case AccessType::kByte: return 1;
    case AccessType::kInteger: return 2;
    case AccessType::kLong: case AccessType::kSingle: return 4;
    case AccessType::kCurrency: case AccessType::kDouble: case AccessType::kDateTime: return 8;
    default: return 0;
  }
}

// This differs from fixedSize for Yes/No (1, not 0) and for Text, where the count is doubled:
// Text(50) gives 100.
unsigned definedLength(const ColumnSpec& column) {
  switch (column.type) {
    case AccessType::kYesNo: return 1;
    case AccessType::kText: return column.textLength * 2;  // Jet 4 keeps UCS-2
    case AccessType::kMemo: case AccessType::kOle: return 0;
    default: return fixedSize(column.type);
  }
}

const char* accessTypeName(AccessType type) {
  switch (type) {
    case AccessType::kYesNo: return "Yes/No";
    case AccessType::kByte: return "Byte";
    case AccessType::kInteger: return "Integer";
    case AccessType::kLong: return "Long";
    case AccessType::kCurrency: return "Currency";
    case AccessType::kSingle: return "Single";
    case AccessType::kDouble: return "Double";
    case AccessType::kDateTime: return "Date/Time";
    case AccessType::kText: return "Text";
    case AccessType::kMemo: return "Memo";
    case AccessType::kOle: return "OLE";
  }
  return "?";
}

}  // namespace jet4
