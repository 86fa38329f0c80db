// One value of the legacy archive as the extractor sees it: the Access data type and
// the value itself, or Null. The archive engine produces these; the export-file writer
// chooses the line encoding from the type alone.
#pragma once

#include <cstdint>
#include <string>

namespace exportfile {

enum class LegacyType {
  Null,      // any field whose value is Null
  Boolean,   // Yes/No
  Byte,
  Integer,   // 16-bit
  Long,      // 32-bit
  Currency,  // fixed point, 4 decimals; held here as a double
  Single,
  Double,
  DateTime,
  Text,
  Memo,
  Decimal,   // held as its text form
  Other,     // binary, GUID, OLE: written in a plain text form
};

struct LegacyDate {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
};

struct LegacyValue {
  LegacyType type = LegacyType::Null;
  bool boolean = false;        // Boolean
  std::int64_t integer = 0;    // Byte, Integer, Long
  double number = 0.0;         // Currency, Single, Double
  LegacyDate date;             // DateTime
  std::string text;            // Text, Memo (UTF-8), Decimal and Other (plain text form)

  bool isNull() const { return type == LegacyType::Null; }

  static LegacyValue null() { return {}; }
  static LegacyValue ofBoolean(bool b) { LegacyValue v; v.type = LegacyType::Boolean; v.boolean = b; return v; }
  static LegacyValue ofInteger(LegacyType t, std::int64_t i) { LegacyValue v; v.type = t; v.integer = i; return v; }
  static LegacyValue ofNumber(LegacyType t, double d) { LegacyValue v; v.type = t; v.number = d; return v; }
  static LegacyValue ofDate(const LegacyDate& d) { LegacyValue v; v.type = LegacyType::DateTime; v.date = d; return v; }
  static LegacyValue ofText(LegacyType t, std::string s) { LegacyValue v; v.type = t; v.text = std::move(s); return v; }
};

}  // namespace exportfile
