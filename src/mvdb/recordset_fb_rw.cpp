/*
 * Scrollable read-write recordset over a forward-only cursor. Each fetched row is kept in cache_.
 * A move first sets position_ and the BOF/EOF flags, then PointAtPosition aims current_ at the
 * cached row, then DropDeletedRow removes a row deleted before the move. Edits change the cached
 * buffer in place, while an added row lives in new_row_ until Update stores it at the front of the
 * cache.
 */
#include <algorithm>
#include <stdexcept>

#include "mvdb/errors.h"
#include "mvdb/recordset.h"

namespace MVDB {

Recordset_FB_RW::~Recordset_FB_RW() = default;

void Recordset_FB_RW::Open(const std::string& sql, std::shared_ptr<ParametersImpl> parameters,
                           const std::string& table_name,
                           const std::string& primary_key_name) {
  // FO_RW's Open is skipped because it would read the cursor's row into row_, which this class
  // does not use.
  Recordset_FO_RO::Open(sql, parameters, table_name, primary_key_name);
  column_count_ = cursor_->ColumnCount();
  // Drops the cache and any saved positions left by an earlier Open.
  ReleaseRows();
  all_fetched_ = false;
  bof_ = cursor_->IsBOF();
  eof_ = cursor_->IsEOF();
  // A first row, if there is one, is cached at once as index 0; otherwise position_ stays -1 and
  // current_ null.
  if (!cursor_->IsEOF()) {
    CacheCursorRow();
    position_ = 0;
  }
  PointAtPosition();
  edit_mode_ = EditMode::None;
}

void Recordset_FB_RW::ReleaseRows() {
  cache_.clear();
  saved_positions_.clear();
  cached_count_ = 0;
  position_ = -1;
  current_ = nullptr;
  new_row_.reset();
  deleted_row_ = nullptr;
  edit_mode_ = EditMode::None;
}

void Recordset_FB_RW::CacheCursorRow() {
  auto row = std::make_unique<RowBuffer>(column_count_);
  cursor_->ReadRow(*row);
  cache_.push_back(std::move(row));
  ++cached_count_;
}

void Recordset_FB_RW::PointAtPosition() {
  current_ = position_ >= 0 && position_ < cached_count_ ? cache_[position_].get() : nullptr;
}

void Recordset_FB_RW::DropDeletedRow() {
  if (edit_mode_ != EditMode::Deleted) return;
  edit_mode_ = EditMode::None;
  // Found by pointer, not by index, because an insert pushed to the front shifts every index.
  auto it = std::find_if(cache_.begin(), cache_.end(),
                         [&](const std::unique_ptr<RowBuffer>& r) { return r.get() == deleted_row_; });
  deleted_row_ = nullptr;
  if (it == cache_.end()) return;
  const int index = static_cast<int>(it - cache_.begin());
  cache_.erase(it);
  --cached_count_;
  // Rows after the erased one move down by one, so the position keeps naming the same row.
  // Example: deleting index 1 and then moving to 2 leaves position 1 on that row, while moving
  // onto the deleted index itself leaves it on the row that followed.
  if (position_ > index) --position_;
  PointAtPosition();
}

bool Recordset_FB_RW::IsEOF() {
  RequireOpen();
  return eof_;
}

bool Recordset_FB_RW::IsBOF() {
  RequireOpen();
  return bof_;
}

void Recordset_FB_RW::MoveNext() {
  RequireOpen();
  // From BOF the next row is always index 0, whatever position_ held.
  if (bof_) {
    bof_ = false;
    position_ = -1;
  }
  if (eof_) RaiseError("MoveNext() called when at EOF");
  ++position_;
  // Only stepping past the last cached row fetches; otherwise the cached row is reused. Example:
  // with 3 cached rows at position 2, the step to 3 fetches one row that becomes index 3, or sets
  // EOF.
  if (position_ == cached_count_) {
    if (cursor_->IsEOF()) {
      eof_ = true;
    } else if (!cursor_->MoveNext()) {
      eof_ = true;
      all_fetched_ = true;
    } else {
      CacheCursorRow();
    }
  }
  PointAtPosition();
  DropDeletedRow();
}

void Recordset_FB_RW::MovePrevious() {
  RequireOpen();
  if (bof_) RaiseError("MovePrevious() called when at BOF");
  --position_;
  // From EOF position_ was cached_count_, so this lands on the last cached row.
  eof_ = false;
  if (position_ < 0) bof_ = true;
  PointAtPosition();
  DropDeletedRow();
}

void Recordset_FB_RW::MoveFirst() {
  RequireOpen();
  // Empty recordset: there is nothing to move to, and no error is raised.
  if (bof_ && eof_) return;
  position_ = 0;
  bof_ = eof_ = false;
  PointAtPosition();
  DropDeletedRow();
}

void Recordset_FB_RW::MoveLast() {
  RequireOpen();
  while (!eof_) MoveNext();
  if (!bof_) MovePrevious();
}

void Recordset_FB_RW::MoveAbsolute(int position) {
  RequireOpen();
  if (bof_ && eof_) RaiseError("MoveAbsolute() called for an empty recordset");
  // Only rows already fetched can be reached; no fetching happens here.
  if (position < 0 || position >= cached_count_)
    RaiseError("MoveAbsolute() called for a non-cached row");
  position_ = position;
  bof_ = eof_ = false;
  PointAtPosition();
  DropDeletedRow();
}

int Recordset_FB_RW::GetAbsolutePosition() {
  RequireOpen();
  return position_;
}

int Recordset_FB_RW::GetCachedRowCount() {
  RequireOpen();
  return cached_count_;
}

bool Recordset_FB_RW::IsFullyFetched() { return IsEmpty() || all_fetched_; }

void Recordset_FB_RW::SaveAbsolutePosition() {
  RequireOpen();
  // Pushed, not overwritten, so saves and restores nest.
  if (eof_ && bof_)
    saved_positions_.push_back(-3);
  else if (eof_)
    saved_positions_.push_back(-2);
  else if (bof_)
    saved_positions_.push_back(-1);
  else
    saved_positions_.push_back(position_);
}

void Recordset_FB_RW::RestoreAbsolutePosition() {
  RequireOpen();
  if (saved_positions_.empty())
    RaiseError("RestoreAbsolutePosition() called without previous SaveAbsolutePosition()");
  const int saved = saved_positions_.back();
  saved_positions_.pop_back();
  // An empty recordset needs no move, and MoveAbsolute would throw on it.
  if (saved == -3) return;
  if (saved == -2) {
    // EOF is reached by stepping forward from the last cached row.
    MoveAbsolute(cached_count_ - 1);
    MoveNext();
  } else if (saved == -1) {
    MoveAbsolute(0);
    MovePrevious();
  } else {
    MoveAbsolute(saved);
  }
}

void Recordset_FB_RW::AddNew() {
  RequireAccessibleRow();
  if (edit_mode_ != EditMode::None)
    throw std::runtime_error("Called AddNew() with recordset in Edit or AddNew mode");
  // A separate buffer keeps the cached row the caller was on unchanged; the base AddNew then nulls
  // this one.
  new_row_ = std::make_unique<RowBuffer>(column_count_);
  current_ = new_row_.get();
  Recordset_FO_RW::AddNew();
}

void Recordset_FB_RW::Update() {
  RequireAccessibleRow();
  if (edit_mode_ != EditMode::AddNew) {
    Recordset_FO_RW::Update();
    return;
  }
  // Cleared before the insert, so a failure leaves no pending AddNew.
  edit_mode_ = EditMode::None;
  try {
    cursor_->InsertRow(*new_row_);
  } catch (...) {
    // On failure the new values are lost, and there is no current row until the next move.
    new_row_.reset();
    current_ = nullptr;
    throw;
  }
  // Stored rows go to the front; the position keeps naming the row it named before.
  cache_.push_front(std::move(new_row_));
  ++cached_count_;
  ++position_;
}

void Recordset_FB_RW::CancelUpdate() {
  RequireAccessibleRow();
  if (edit_mode_ == EditMode::AddNew) {
    new_row_.reset();
    current_ = nullptr;
  }
  edit_mode_ = EditMode::None;
}

void Recordset_FB_RW::Delete() {
  // Taken before the base Delete and recorded only when the delete succeeds, since a throw skips
  // the next line.
  RowBuffer* row = current_;
  Recordset_FO_RW::Delete();
  deleted_row_ = row;
}

}  // namespace MVDB
