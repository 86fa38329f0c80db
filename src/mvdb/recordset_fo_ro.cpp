/*
 * Forward-only read-only recordset over a cursor, plus the variant that reruns from the start.
 * Open hands the text and parameters to the cursor and marks the recordset open. Reads and
 * MoveNext go straight to the cursor, and every method this kind cannot do throws
 * std::logic_error.
 */
#include <stdexcept>

#include "mvdb/recordset.h"

namespace MVDB {

namespace {

[[noreturn]] void Undefined() { throw std::logic_error("Undefined method for this object"); }

}  // namespace

Recordset_FO_RO::Recordset_FO_RO(int type, std::unique_ptr<DbInterfaceBase> cursor)
    : cursor_(std::move(cursor)), type_(type) {}

Recordset_FO_RO::~Recordset_FO_RO() = default;

void Recordset_FO_RO::RequireOpen() const {
  if (!open_) throw std::runtime_error("This recordset is not opened");
}

void Recordset_FO_RO::Open(const std::string& sql, std::shared_ptr<ParametersImpl> parameters,
                           const std::string& table_name,
                           const std::string& primary_key_name) {
  sql_ = sql;
  cursor_->Open(type_, sql, parameters, table_name, primary_key_name);
  open_ = true;
}

void Recordset_FO_RO::Open(const std::string& sql, const std::string& table_name,
                           const std::string& primary_key_name) {
  // Forwards to the main Open with a new, empty parameter list.
  Open(sql, std::make_shared<ParametersImpl>(), table_name, primary_key_name);
}

void Recordset_FO_RO::Close() {
  cursor_->Close();
  open_ = false;
}

bool Recordset_FO_RO::IsEOF() {
  RequireOpen();
  return cursor_->IsEOF();
}

bool Recordset_FO_RO::IsBOF() {
  RequireOpen();
  return cursor_->IsBOF();
}

// Uses the virtual IsEOF and IsBOF, so in FB_RW it reads that class's flags; it throws when the
// recordset is not open.
bool Recordset_FO_RO::IsEmpty() { return IsEOF() && IsBOF(); }

void Recordset_FO_RO::MoveNext() {
  RequireOpen();
  cursor_->MoveNext();
}

Variant& Recordset_FO_RO::Field(const char* column_name) {
  return Field(std::string(column_name));
}

Variant& Recordset_FO_RO::Field(const std::string& column_name) {
  return cursor_->ReadField(column_name);
}

// Each of these throws std::logic_error; the ones returning int or bool never return, because
// Undefined is [[noreturn]].
void Recordset_FO_RO::MovePrevious() { Undefined(); }
void Recordset_FO_RO::MoveFirst() { Undefined(); }
void Recordset_FO_RO::MoveLast() { Undefined(); }
void Recordset_FO_RO::MoveAbsolute(int) { Undefined(); }
int Recordset_FO_RO::GetAbsolutePosition() { Undefined(); }
void Recordset_FO_RO::SaveAbsolutePosition() { Undefined(); }
void Recordset_FO_RO::RestoreAbsolutePosition() { Undefined(); }
int Recordset_FO_RO::GetCachedRowCount() { Undefined(); }
bool Recordset_FO_RO::IsFullyFetched() { Undefined(); }
void Recordset_FO_RO::Edit() { Undefined(); }
void Recordset_FO_RO::AddNew() { Undefined(); }
void Recordset_FO_RO::Update() { Undefined(); }
void Recordset_FO_RO::CancelUpdate() { Undefined(); }
void Recordset_FO_RO::Delete() { Undefined(); }
void Recordset_FO_RO::ReleaseRows() { Undefined(); }

void Recordset_RFO_RO::MoveFirst() {
  // Reruns the stored text by calling Close, then Open with a new empty parameter list and empty
  // table and primary-key names.
  const std::string sql = sql_;
  Close();
  Open(sql, std::make_shared<ParametersImpl>(), "", "");
}

}  // namespace MVDB
