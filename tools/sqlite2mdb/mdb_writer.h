// Writes a Jet 4 (Access 2000-2003) database: tables are added one after the
// other, each streamed row by row; finish() writes the catalog (MSysObjects),
// the usage maps and the table definitions.
//
//   jet4::MdbWriter w("out.mdb");
//   w.beginTable("Clienti", columns);
//   w.addRow(values); ...
//   w.endTable();
//   w.finish();
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "access_type.h"
#include "long_value_writer.h"
#include "page_file.h"
#include "primary_key_index.h"
#include "table_data_writer.h"
#include "table_definition.h"
#include "value_encoding.h"

namespace jet4 {

class MdbWriter {
 public:
  explicit MdbWriter(const std::string& path);
  ~MdbWriter();

  void beginTable(const std::string& name, const std::vector<ColumnSpec>& columns);
  // storedColumns < values.size() writes the row as Access keeps one stored before the
  // table's later columns were added: only its first storedColumns columns (the others
  // must be Null).
  void addRow(const std::vector<SourceValue>& values, std::size_t storedColumns);
  void addRow(const std::vector<SourceValue>& values) { addRow(values, values.size()); }
  void endTable();
  void finish();

  // Tables whose primary key is not indexed (keys of types other than Integer and Long).
  const std::vector<std::string>& tablesWithoutIndex() const { return withoutIndex_; }

 private:
  struct Written {
    TableDefinition definition;
    std::vector<std::uint32_t> dataPages;
  };
  void writeUsageMaps();

  PageFile file_;
  LongValueWriter longValues_;
  std::vector<Written> tables_;
  std::unique_ptr<PrimaryKeyIndex> index_;
  std::unique_ptr<TableDataWriter> data_;
  std::vector<std::string> withoutIndex_;
  bool finished_ = false;
};

}  // namespace jet4
