// Recordsets: one SELECT, its rows one at a time; the read-write kinds keep the current row
// as Variants and write it back with INSERT, UPDATE and DELETE texts built from it.
#ifndef MVDB_RECORDSET_H_
#define MVDB_RECORDSET_H_

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "mvdb/database_base.h"
#include "mvdb/db_interface.h"
#include "mvdb/parameters.h"
#include "mvdb/variant.h"

namespace MVDB {

// Common interface of all recordset kinds; a kind that cannot do an operation still has the
// method, and it throws std::logic_error.
class RecordsetBase {
 public:
  virtual ~RecordsetBase() = default;
  virtual void Open(const std::string& sql, std::shared_ptr<ParametersImpl> parameters,
                    const std::string& table_name, const std::string& primary_key_name) = 0;
  virtual void Open(const std::string& sql, const std::string& table_name,
                    const std::string& primary_key_name) = 0;
  virtual void Close() = 0;
  virtual bool IsEOF() = 0;
  virtual bool IsBOF() = 0;
  virtual bool IsEmpty() = 0;
  virtual void MoveNext() = 0;
  virtual void MovePrevious() = 0;
  virtual void MoveFirst() = 0;
  virtual void MoveLast() = 0;
  virtual void MoveAbsolute(int position) = 0;
  virtual int GetAbsolutePosition() = 0;
  virtual void SaveAbsolutePosition() = 0;
  virtual void RestoreAbsolutePosition() = 0;
  virtual int GetCachedRowCount() = 0;
  virtual bool IsFullyFetched() = 0;
  virtual void Edit() = 0;
  virtual void AddNew() = 0;
  virtual void Update() = 0;
  virtual void CancelUpdate() = 0;
  virtual void Delete() = 0;
  virtual Variant& Field(const char* column_name) = 0;
  virtual Variant& Field(const std::string& column_name) = 0;
  virtual void ReleaseRows() = 0;

 protected:
  // The text of the last Open, kept after Close so Recordset_RFO_RO can run it again.
  std::string sql_;
};

using RecordsetPtr = std::shared_ptr<RecordsetBase>;

// Forward-only and read-only: fields are read straight from the cursor, and every scrolling,
// position or editing method throws.
class Recordset_FO_RO : public RecordsetBase {
 public:
  // type is handed unchanged to the cursor's Open at each Open; the recordset owns the cursor.
  Recordset_FO_RO(int type, std::unique_ptr<DbInterfaceBase> cursor);
  ~Recordset_FO_RO() override;

  void Open(const std::string& sql, std::shared_ptr<ParametersImpl> parameters,
            const std::string& table_name, const std::string& primary_key_name) override;
  void Open(const std::string& sql, const std::string& table_name,
            const std::string& primary_key_name) override;
  void Close() override;
  bool IsEOF() override;
  bool IsBOF() override;
  bool IsEmpty() override;
  void MoveNext() override;
  void MovePrevious() override;
  void MoveFirst() override;
  void MoveLast() override;
  void MoveAbsolute(int position) override;
  int GetAbsolutePosition() override;
  void SaveAbsolutePosition() override;
  void RestoreAbsolutePosition() override;
  int GetCachedRowCount() override;
  bool IsFullyFetched() override;
  void Edit() override;
  void AddNew() override;
  void Update() override;
  void CancelUpdate() override;
  void Delete() override;
  Variant& Field(const char* column_name) override;
  Variant& Field(const std::string& column_name) override;
  void ReleaseRows() override;

 protected:
  // Throws std::runtime_error unless Open has succeeded since the last Close.
  void RequireOpen() const;

  std::unique_ptr<DbInterfaceBase> cursor_;
  int type_;
  // Set only after the cursor's Open returns, so a failed Open leaves the recordset closed.
  bool open_ = false;
};

// Read-only and forward-only like its base, except that MoveFirst starts over.
class Recordset_RFO_RO : public Recordset_FO_RO {
 public:
  using Recordset_FO_RO::Recordset_FO_RO;
  // Runs the query again, in a new snapshot, from its first row.
  void MoveFirst() override;
};

// Deleted blocks access to the row until a move: FO_RW's MoveNext resets it, and FB_RW's moves
// drop the row from the cache first.
enum class EditMode { None = 0, Edit = 1, AddNew = 2, Deleted = 3 };

// Forward-only read-write: keeps a copy of the cursor's current row in row_, which the caller
// changes and Update writes back.
class Recordset_FO_RW : public Recordset_FO_RO {
 public:
  using Recordset_FO_RO::Recordset_FO_RO;
  ~Recordset_FO_RW() override;

  void Open(const std::string& sql, std::shared_ptr<ParametersImpl> parameters,
            const std::string& table_name, const std::string& primary_key_name) override;
  using Recordset_FO_RO::Open;
  void Close() override;
  void MoveNext() override;
  void Edit() override;
  void AddNew() override;
  void Update() override;
  void CancelUpdate() override;
  void Delete() override;
  Variant& Field(const std::string& column_name) override;
  using Recordset_FO_RO::Field;
  void ReleaseRows() override;

 protected:
  // The row the caller reads and changes; FB_RW points it into its cache.
  virtual RowBuffer* CurrentRow() { return &row_; }
  // Throws when the recordset is closed or when the current row was deleted.
  void RequireAccessibleRow() const;

  // Which write Update will run; set by Edit and AddNew, cleared by Update, CancelUpdate, moves
  // and Open.
  EditMode edit_mode_ = EditMode::None;
  // Taken from the cursor at Open; every row buffer is made with this many values.
  int column_count_ = 0;
  RowBuffer row_;
};

// Scrollable read-write: caches each fetched row so moves can go back and to any cached index
// without fetching again.
class Recordset_FB_RW : public Recordset_FO_RW {
 public:
  using Recordset_FO_RW::Recordset_FO_RW;
  ~Recordset_FB_RW() override;

  void Open(const std::string& sql, std::shared_ptr<ParametersImpl> parameters,
            const std::string& table_name, const std::string& primary_key_name) override;
  using Recordset_FO_RO::Open;
  bool IsEOF() override;
  bool IsBOF() override;
  void MoveNext() override;
  void MovePrevious() override;
  void MoveFirst() override;
  void MoveLast() override;
  void MoveAbsolute(int position) override;
  int GetAbsolutePosition() override;
  void SaveAbsolutePosition() override;
  void RestoreAbsolutePosition() override;
  int GetCachedRowCount() override;
  bool IsFullyFetched() override;
  void AddNew() override;
  void Update() override;
  void CancelUpdate() override;
  void Delete() override;
  void ReleaseRows() override;

 protected:
  RowBuffer* CurrentRow() override { return current_; }

 private:
  // Reads the cursor's current row into a new buffer at the back of the cache.
  void CacheCursorRow();
  // Aims current_ at cache_[position_], or at nothing when position_ is outside the cache.
  void PointAtPosition();
  // After a move has settled the new position: takes a deleted row out of the cache.
  void DropDeletedRow();

  // Fetched rows in fetch order, with inserted rows put before them; the buffers are owned here so
  // current_ and deleted_row_ can point at them.
  std::deque<std::unique_ptr<RowBuffer>> cache_;
  // Stack of saved positions, where -1, -2 and -3 stand for BOF, EOF and an empty recordset.
  std::vector<int> saved_positions_;
  // Kept equal to cache_.size() by every push and erase.
  int cached_count_ = 0;
  // Index into cache_: -1 at BOF, cached_count_ at EOF.
  int position_ = -1;
  bool eof_ = true;
  bool bof_ = true;
  bool all_fetched_ = false;
  // A cached row, the new-row buffer during AddNew, or null when there is no row.
  RowBuffer* current_ = nullptr;
  // Owns the row being added until Update moves it into the cache or CancelUpdate drops it.
  std::unique_ptr<RowBuffer> new_row_;
  RowBuffer* deleted_row_ = nullptr;  // stays cached until the next move
};

}  // namespace MVDB

#endif  // MVDB_RECORDSET_H_
