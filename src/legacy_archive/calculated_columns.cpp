#include "legacy_archive/calculated_columns.h"

#include <algorithm>
#include <cstdint>

namespace legacy_archive {
namespace {

// Jet 4 column descriptor (25 bytes): the extended flags byte follows the flags byte.
constexpr size_t kExtendedFlagsOffset = 16;
constexpr unsigned char kCalculatedFlags = 0xC0;
// A definition longer than a page continues on the page whose number is at offset 4;
// each further page holds definition bytes from offset 8 on.
constexpr size_t kNextPageOffset = 4;
constexpr size_t kContinuationStart = 8;

// The table definition as one stream of bytes, read forward across its pages. Every page
// number comes from the file and is checked against it before it is read.
class DefinitionStream {
 public:
  DefinitionStream(MdbHandle* mdb, unsigned long pageCount)
      : mdb_(mdb), pageCount_(pageCount), pageSize_(static_cast<size_t>(mdb->fmt->pg_size)) {}

  bool open(unsigned long firstPage) {
    if (!load(firstPage)) return false;
    position_ = 0;
    return true;
  }

  // Copies `len` bytes from the current position on, moving to continuation pages as needed.
  bool read(unsigned char* out, size_t len) {
    while (len > 0) {
      if (position_ == pageSize_ && !next()) return false;
      const size_t piece = std::min(len, pageSize_ - position_);
      std::copy_n(mdb_->alt_pg_buf + position_, piece, out);
      out += piece;
      len -= piece;
      position_ += piece;
    }
    return true;
  }

  bool skip(uint64_t len) {
    while (len > 0) {
      if (position_ == pageSize_ && !next()) return false;
      const size_t piece = static_cast<size_t>(std::min<uint64_t>(len, pageSize_ - position_));
      len -= piece;
      position_ += piece;
    }
    return true;
  }

 private:
  bool load(unsigned long page) {
    if (page == 0 || page >= pageCount_) return false;
    return mdb_read_alt_pg(mdb_, page) == static_cast<ssize_t>(pageSize_);
  }

  bool next() {
    // A chain longer than the file has pages can only be a loop.
    if (++pagesRead_ > pageCount_) return false;
    if (!load(static_cast<unsigned long>(mdb_get_int32(mdb_->alt_pg_buf, kNextPageOffset)))) return false;
    position_ = kContinuationStart;
    return true;
  }

  MdbHandle* mdb_;
  unsigned long pageCount_;
  size_t pageSize_;
  size_t position_ = 0;
  unsigned long pagesRead_ = 0;
};

struct Descriptor {
  int colNum;     // as libmdb reads it: one byte
  int rowColNum;  // position in the row, deleted columns included
  bool calculated;
};

}  // namespace

bool calculatedColumns(MdbTableDef* table, unsigned long pageCount, std::vector<bool>* calculated) {
  calculated->assign(table->num_cols, false);
  MdbHandle* mdb = table->entry->mdb;
  if (mdb->f->jet_version < MDB_VER_ACCDB_2010) return true;
  const MdbFormatConstants* fmt = mdb->fmt;
  const size_t entrySize = fmt->tab_col_entry_size;
  if (entrySize <= kExtendedFlagsOffset || entrySize > 64 || fmt->pg_size <= static_cast<ssize_t>(kContinuationStart))
    return false;

  DefinitionStream stream(mdb, pageCount);
  if (!stream.open(table->entry->table_pg)) return false;
  if (!stream.skip(fmt->tab_cols_start_offset + static_cast<uint64_t>(table->num_real_idxs) * fmt->tab_ridx_entry_size))
    return false;
  std::vector<Descriptor> descriptors;
  descriptors.reserve(table->num_cols);
  unsigned char entry[64];
  for (unsigned i = 0; i < table->num_cols; ++i) {
    if (!stream.read(entry, entrySize)) return false;
    descriptors.push_back({entry[fmt->col_num_offset], static_cast<int>(mdb_get_int16(entry, fmt->tab_row_col_num_offset)),
                           (entry[kExtendedFlagsOffset] & kCalculatedFlags) != 0});
  }
  // libmdb sorts its columns by col_num; match them to the descriptors they came from.
  for (unsigned i = 0; i < table->num_cols; ++i) {
    auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, i));
    bool found = false;
    for (const Descriptor& d : descriptors) {
      if (d.colNum != col->col_num || d.rowColNum != col->row_col_num) continue;
      (*calculated)[i] = d.calculated;
      found = true;
      break;
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace legacy_archive
