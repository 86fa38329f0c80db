/*
 * Forward-only read-write recordset: after Open and each MoveNext the cursor's row is copied into
 * row_, and Field hands out references into that copy. Edit and AddNew set the edit mode. Update
 * then inserts the row, or after Edit updates it only when some value changed. Delete removes the
 * row at once and bars access to it until the next MoveNext.
 */
#include <stdexcept>

#include "mvdb/recordset.h"

namespace MVDB {

Recordset_FO_RW::~Recordset_FO_RW() = default;

void Recordset_FO_RW::Open(const std::string& sql, std::shared_ptr<ParametersImpl> parameters,
                           const std::string& table_name,
                           const std::string& primary_key_name) {
  Recordset_FO_RO::Open(sql, parameters, table_name, primary_key_name);
  column_count_ = cursor_->ColumnCount();
  // Sized before ReadRow so there is one value per column to read into.
  row_.assign(column_count_, Variant());
  cursor_->ReadRow(row_);
  edit_mode_ = EditMode::None;
}

void Recordset_FO_RW::Close() {
  Recordset_FO_RO::Close();
  ReleaseRows();
}

void Recordset_FO_RW::ReleaseRows() {
  row_.clear();
  edit_mode_ = EditMode::None;
}

// Any pending Edit or AddNew is dropped without writing, and a deletion mark is cleared.
void Recordset_FO_RW::MoveNext() {
  RequireOpen();
  cursor_->MoveNext();
  cursor_->ReadRow(row_);
  edit_mode_ = EditMode::None;
}

void Recordset_FO_RW::RequireAccessibleRow() const {
  RequireOpen();
  if (edit_mode_ == EditMode::Deleted)
    throw std::runtime_error("The current row has been deleted and it is not accessible any more");
}

namespace {

// Turns a missing row, such as FB_RW's null current row past either end, into a runtime error.
RowBuffer& Existing(RowBuffer* row) {
  if (row == nullptr) throw std::runtime_error("There is no current row");
  return *row;
}

}  // namespace

void Recordset_FO_RW::Edit() {
  RequireAccessibleRow();
  if (edit_mode_ != EditMode::None)
    throw std::runtime_error("Called Edit() with recordset in Edit or AddNew mode");
  Existing(CurrentRow());
  edit_mode_ = EditMode::Edit;
}

void Recordset_FO_RW::AddNew() {
  RequireAccessibleRow();
  if (edit_mode_ != EditMode::None)
    throw std::runtime_error("Called AddNew() with recordset in Edit or AddNew mode");
  RowBuffer& row = Existing(CurrentRow());
  edit_mode_ = EditMode::AddNew;
  // Clears the current buffer in place rather than making a new one; FB_RW hands in its own fresh
  // buffer here.
  for (Variant& value : row) {
    value.SetNull();
    value.AcceptChanges();
  }
}

void Recordset_FO_RW::Update() {
  RequireAccessibleRow();
  if (edit_mode_ != EditMode::Edit && edit_mode_ != EditMode::AddNew)
    throw std::runtime_error("Called Update() without a previous call to Edit() orAddNew()");
  const EditMode mode = edit_mode_;
  edit_mode_ = EditMode::None;  // whatever the statement's outcome
  RowBuffer& row = Existing(CurrentRow());
  if (mode == EditMode::AddNew) {
    cursor_->InsertRow(row);
    return;
  }
  // After Edit no statement runs unless at least one value reports IsModified, and a single
  // modified value sends the whole row to UpdateRow.
  for (const Variant& value : row) {
    if (value.IsModified()) {
      cursor_->UpdateRow(row);
      return;
    }
  }
}

void Recordset_FO_RW::CancelUpdate() {
  RequireAccessibleRow();
  edit_mode_ = EditMode::None;
}

void Recordset_FO_RW::Delete() {
  RequireAccessibleRow();
  RowBuffer& row = Existing(CurrentRow());
  try {
    cursor_->DeleteRow(row);
  } catch (...) {
    // A failed delete also ends any pending Edit or AddNew, and the row stays accessible.
    edit_mode_ = EditMode::None;
    throw;
  }
  edit_mode_ = EditMode::Deleted;
}

Variant& Recordset_FO_RW::Field(const std::string& column_name) {
  RequireAccessibleRow();
  RowBuffer& row = Existing(CurrentRow());
  // Returns a reference into the current row buffer, so writes through it change the row that
  // Update sends.
  return row[cursor_->ColumnIndex(column_name)];
}

}  // namespace MVDB
