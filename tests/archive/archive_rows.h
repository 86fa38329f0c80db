// The rows of a query on an archive as texts in mdb-reader's notation (Null as \N,
// Yes/No as true/false, dates as yyyy-mm-dd), so that our reading and another reader's
// compare as texts.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "legacy_archive/archive.h"

namespace archive_test {

inline std::string asText(const exportfile::LegacyValue& v) {
  using exportfile::LegacyType;
  char buffer[40];
  switch (v.type) {
    case LegacyType::Null: return "\\N";
    case LegacyType::Boolean: return v.boolean ? "true" : "false";
    case LegacyType::Byte:
    case LegacyType::Integer:
    case LegacyType::Long: return std::to_string(v.integer);
    case LegacyType::Currency:
    case LegacyType::Double:
      std::snprintf(buffer, sizeof buffer, "%g", v.number);
      return buffer;
    case LegacyType::DateTime:
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", v.date.year, v.date.month, v.date.day);
      return buffer;
    default: return v.text;
  }
}

inline std::vector<std::vector<std::string>> rowsOf(legacy_archive::Archive& archive, const std::string& sql) {
  std::vector<std::vector<std::string>> rows;
  auto rs = archive.openQuery(sql);
  for (; !rs->eof(); rs->moveNext()) {
    std::vector<std::string> row;
    for (std::size_t i = 0; i < rs->fieldNames().size(); ++i) row.push_back(asText(rs->fieldAt(i)));
    rows.push_back(row);
  }
  return rows;
}

}  // namespace archive_test
