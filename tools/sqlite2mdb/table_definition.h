// The table definition ("TDEF"): row count, columns, the primary-key index and the
// pointers to the table's usage maps; continued on further pages when long.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "access_type.h"
#include "page_file.h"

namespace jet4 {

struct TableDefinition {
  std::string name;
  std::vector<ColumnSpec> columns;
  bool systemTable = false;
  std::uint32_t firstPage = 0;
  std::uint32_t rowCount = 0;
  std::uint32_t usedPagesMap = 0;  // page row of the usage map row
  std::uint32_t freePagesMap = 0;  // page row of the (empty) free-space map row
  bool hasPrimaryKeyIndex = false;
  std::vector<unsigned> keyColumns;
  std::uint32_t indexRootPage = 0;
};

// Serialises the definition onto firstPage and as many continuation pages as needed.
void writeTableDefinition(PageFile& file, const TableDefinition& table);

}  // namespace jet4
