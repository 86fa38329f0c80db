/*
 * Closes the held recordset at most once: open_ records whether a close is still owed. An explicit
 * Close lets errors through, while the destructor and move assignment close quietly.
 */
#include "mvdb/scoped_recordset.h"

#include <utility>

namespace MVDB {

ScopedRecordset::ScopedRecordset(DatabaseBase& database, int type, const std::string& sql,
                                 const std::string& table_name, const std::string& primary_key_name)
    : recordset_(database.CreateRecordset(type)) {
  recordset_->Open(sql, table_name, primary_key_name);
  open_ = true;
}

ScopedRecordset::~ScopedRecordset() { CloseQuietly(); }

// The moved-from object is left not open, so its destructor closes nothing.
ScopedRecordset::ScopedRecordset(ScopedRecordset&& other) noexcept
    : recordset_(std::move(other.recordset_)), open_(std::exchange(other.open_, false)) {}

ScopedRecordset& ScopedRecordset::operator=(ScopedRecordset&& other) noexcept {
  if (this != &other) {
    // The recordset held before is closed first with its errors swallowed, since this is noexcept.
    CloseQuietly();
    recordset_ = std::move(other.recordset_);
    open_ = std::exchange(other.open_, false);
  }
  return *this;
}

void ScopedRecordset::Close() {
  if (!open_) return;
  // Cleared before closing, so a Close that throws is not tried again when the scope ends.
  open_ = false;
  recordset_->Close();
}

void ScopedRecordset::CloseQuietly() noexcept {
  if (!open_) return;
  open_ = false;
  try {
    recordset_->Close();
  } catch (...) {
    // An error is already on its way; the recordset's own end frees what is left.
  }
}

}  // namespace MVDB
