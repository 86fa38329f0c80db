// The Access column types that an SQLite column declaration may name, and what
// each of them occupies in a Jet 4 row.
#pragma once

#include <cstdint>
#include <string>

namespace jet4 {

enum class AccessType {
  kYesNo, kByte, kInteger, kLong, kCurrency, kSingle, kDouble, kDateTime, kText, kMemo,
  kOle,  // only for the catalog's property column, never declared by users
};

struct ColumnSpec {
  std::string name;
  AccessType type = AccessType::kLong;
  unsigned textLength = 0;  // characters, Text columns only
  bool primaryKey = false;
};

// Parses a declaration such as "Long", "Text(50)", "Yes/No", "Date/Time", "Memo".
// Throws std::runtime_error naming the declaration when it is no Access type.
AccessType parseAccessType(const std::string& declared, unsigned* textLength);

std::uint8_t jetTypeCode(AccessType type);
bool isFixedLength(AccessType type);
// Bytes of a fixed column in the row (0 for Yes/No, which lives in the null mask).
unsigned fixedSize(AccessType type);
// The length stored in the column definition.
unsigned definedLength(const ColumnSpec& column);
const char* accessTypeName(AccessType type);

}  // namespace jet4
