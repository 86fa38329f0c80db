// ScopedRecordset: a recordset open for one scope. Made by creating a recordset of the
// given kind and opening it; Close() closes it where the caller needs it closed (before
// the commit of the transaction it works in); if the scope ends with it still open,
// however it ends, the recordset is closed then.
//
// Close() reports its errors; the close at the end of the scope swallows them (it runs
// while an error is already on its way). The database must outlive the scope. Movable,
// not copyable; a default-made one holds nothing.
#ifndef MVDB_SCOPED_RECORDSET_H_
#define MVDB_SCOPED_RECORDSET_H_

#include <memory>
#include <string>

#include "mvdb/database_base.h"
#include "mvdb/recordset.h"

namespace MVDB {

class ScopedRecordset {
 public:
  ScopedRecordset() = default;
  // CreateRecordset(type), then Open(sql, tableName, primaryKeyName).
  ScopedRecordset(DatabaseBase& database, int type, const std::string& sql, const std::string& table_name,
                  const std::string& primary_key_name);
  ~ScopedRecordset();
  ScopedRecordset(ScopedRecordset&& other) noexcept;
  ScopedRecordset& operator=(ScopedRecordset&& other) noexcept;
  ScopedRecordset(const ScopedRecordset&) = delete;
  ScopedRecordset& operator=(const ScopedRecordset&) = delete;

  RecordsetBase* operator->() const { return recordset_.get(); }
  RecordsetBase& operator*() const { return *recordset_; }
  bool IsOpen() const { return open_; }

  // Closes the recordset now. Nothing happens when it is not open.
  void Close();

 private:
  void CloseQuietly() noexcept;

  std::shared_ptr<RecordsetBase> recordset_;
  bool open_ = false;
};

}  // namespace MVDB

#endif  // MVDB_SCOPED_RECORDSET_H_
