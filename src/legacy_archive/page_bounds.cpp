#include "legacy_archive/page_bounds.h"

namespace legacy_archive {
namespace {

// Bytes a value of a fixed-width type occupies; 0 for types of any length.
int storedWidth(int type) {
  switch (type) {
    case MDB_BYTE: return 1;
    case MDB_INT: return 2;
    case MDB_LONGINT:
    case MDB_FLOAT:
    case MDB_COMPLEX: return 4;
    case MDB_MONEY:
    case MDB_DOUBLE:
    case MDB_DATETIME: return 8;
    case MDB_REPID: return 16;
    case MDB_NUMERIC: return 17;
    default: return 0;
  }
}

}  // namespace

bool walkable(const MdbTableDef* table) {
  // Access keeps at most 32 indexes per table; libmdb allocates one entry per index the
  // definition claims, so a damaged count of millions would take gigabytes.
  constexpr unsigned kMostIndexes = 255;
  return table->usage_map && table->map_sz >= 1 && (table->usage_map[0] == 0 || table->usage_map[0] == 1) &&
         table->num_idxs <= kMostIndexes && table->num_real_idxs <= kMostIndexes;
}

bool fieldsFitRow(const MdbTableDef* table, const MdbField* fields, int rowStart, size_t rowSize,
                  int storedColumns) {
  const long pageSize = static_cast<long>(table->entry->mdb->fmt->pg_size);
  const long rowEnd = static_cast<long>(rowStart) + static_cast<long>(rowSize);
  if (rowStart < 0 || rowEnd > pageSize) return false;
  for (unsigned i = 0; i < table->num_cols; ++i) {
    const MdbField& field = fields[i];
    if (field.colnum < 0 || field.colnum >= static_cast<int>(table->num_cols)) return false;
    auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, field.colnum));
    if (col->col_num >= storedColumns || col->col_type == MDB_BOOL || field.is_null) continue;
    // libmdb's own check lets a variable field through when its end offset lies before
    // its start: the size is then negative and the start anywhere.
    const long start = field.start;
    const long size = field.siz;
    if (size < 0 || start < rowStart || start + size > rowEnd) return false;
    if (size < storedWidth(col->col_type)) return false;
  }
  return true;
}

}  // namespace legacy_archive
