// The engine-neutral database object: connection, the one explicit transaction, statements,
// single-value queries, recordsets and maintenance. Statements run outside the explicit
// transaction get a short transaction of their own, committed at once.
#ifndef MVDB_DATABASE_BASE_H_
#define MVDB_DATABASE_BASE_H_

#include <memory>
#include <string>
#include <vector>

#include "mvdb/parameters.h"
#include "mvdb/variant.h"

namespace MVDB {

class RecordsetBase;
class DeferredWriteListener;

enum RecordsetType {
  FO_RO = 0,   // forward-only, read-only
  RFO_RO = 1,  // forward-only, read-only, re-runnable; not inside the explicit transaction
  FO_RW = 2,   // forward-only, read-write
  FB_RW = 3,   // fully buffered, read-write, both directions
};

class DatabaseBase {
 public:
  virtual ~DatabaseBase() = default;
  virtual void Connect() = 0;
  virtual void Disconnect() = 0;
  virtual bool IsConnected() = 0;
  virtual void BeginTransaction() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  // Accepts any code so that an out-of-range one can be refused with its own error.
  virtual std::shared_ptr<RecordsetBase> CreateRecordset(int type) = 0;
  virtual std::string ConvertToSQLString(Variant& value) = 0;
  virtual void Execute(const std::string& sql, std::shared_ptr<ParametersImpl> parameters) = 0;
  virtual void Execute(const std::string& sql) = 0;
  virtual int32_t ExecuteScalar(const std::string& sql,
                                std::shared_ptr<ParametersImpl> parameters) = 0;
  virtual int32_t ExecuteScalar(const std::string& sql) = 0;
  virtual std::string ExecuteScalarString(const std::string& sql,
                                          std::shared_ptr<ParametersImpl> parameters) = 0;
  virtual std::string ExecuteScalarString(const std::string& sql) = 0;
  virtual void UpdateTableStatistics(const std::vector<std::string>& table_names) = 0;
  virtual void RecomputeIndexStatistics() = 0;
  virtual void Backup(const std::string& backup_file) = 0;

  // Deferred inserts (mvdb/deferred_writes.h). Rows one batch carries: 0 when this
  // connection writes every row on its own (the embedded engine: a batch saves no round
  // trip there, and its compile costs more than it saves), or outside the explicit
  // transaction.
  virtual int DeferredWriteRows() const { return 0; }
  // Inside the explicit transaction only; listener must outlive EndDeferredWrites.
  virtual void BeginDeferredWrites(DeferredWriteListener& listener) { (void)listener; }
  // The tag of the rows inserted from now on.
  virtual void TagDeferredWrites(long tag) { (void)tag; }
  // Sends the waiting rows (see DeferredWriteListener::Refused for what may come out).
  virtual void FlushDeferredWrites() {}
  // Ends the deferral; rows still waiting are dropped (call FlushDeferredWrites first).
  virtual void EndDeferredWrites() {}
};

using DatabasePtr = std::shared_ptr<DatabaseBase>;

}  // namespace MVDB

#endif  // MVDB_DATABASE_BASE_H_
