// The Firebird database object. Local databases are reached by path with an empty server
// name; the explicit transaction is write, snapshot, wait.
#ifndef MVDB_DATABASE_FIREBIRD_H_
#define MVDB_DATABASE_FIREBIRD_H_

#include <memory>
#include <string>
#include <type_traits>

#include "fbclient/database.h"
#include "fbclient/transaction.h"
#include "mvdb/database_base.h"
#include "mvdb/write_batch.h"
#include "mvdb/write_statements.h"

namespace MVDB {

class DatabaseFirebird : public DatabaseBase {
 public:
  DatabaseFirebird(std::string server, std::string database_path, std::string user,
                   std::string password, std::string charset);
  ~DatabaseFirebird() override;

  void Connect() override;
  void Disconnect() override;
  bool IsConnected() override;
  void BeginTransaction() override;
  void Commit() override;
  void Rollback() override;
  std::shared_ptr<RecordsetBase> CreateRecordset(int type) override;
  std::string ConvertToSQLString(Variant& value) override;
  void Execute(const std::string& sql, std::shared_ptr<ParametersImpl> parameters) override;
  void Execute(const std::string& sql) override;
  int32_t ExecuteScalar(const std::string& sql,
                        std::shared_ptr<ParametersImpl> parameters) override;
  int32_t ExecuteScalar(const std::string& sql) override;
  std::string ExecuteScalarString(const std::string& sql,
                                  std::shared_ptr<ParametersImpl> parameters) override;
  std::string ExecuteScalarString(const std::string& sql) override;
  void UpdateTableStatistics(const std::vector<std::string>& table_names) override;
  void RecomputeIndexStatistics() override;
  void Backup(const std::string& backup_file) override;
  int DeferredWriteRows() const override;
  void BeginDeferredWrites(DeferredWriteListener& listener) override;
  void TagDeferredWrites(long tag) override { batch_->Tag(tag); }
  void FlushDeferredWrites() override { batch_->Flush(); }
  void EndDeferredWrites() override { batch_->End(); }
  // Before a use of the connection that sends nothing waiting (a BLOB read, a statement
  // freed): the block on its way, if any, is done first.
  void QuiesceDeferredWrites() { batch_->Quiesce(); }

  // For the recordset cursors of this database.
  fbclient::Database& Handle() { return *database_; }
  bool InTransaction() const { return in_transaction_; }
  std::shared_ptr<fbclient::Transaction> ExplicitTransaction() const { return transaction_; }
  // Runs work(fbclient::Transaction&) in the explicit transaction when one is open; else in
  // a write transaction of its own, committed when work returns and rolled back when it
  // throws. Returns what work returns.
  template <class Work>
  decltype(auto) InTransactionOrOwn(Work&& work);
  // The recordsets' generated writes, prepared once per shape on this connection.
  WriteStatementCache& WriteStatements() { return *writes_; }
  // The deferral's waiting inserts; null outside a deferral.
  WriteBatch* ActiveBatch() { return in_transaction_ && batch_->Active() ? batch_.get() : nullptr; }

 private:
  // A new running transaction with the settings of the explicit one.
  std::shared_ptr<fbclient::Transaction> StartWriteTransaction();

  std::string server_;
  std::string database_path_;
  std::string user_;
  std::string password_;
  std::unique_ptr<fbclient::Database> database_;
  std::unique_ptr<WriteStatementCache> writes_;  // freed before database_ is detached
  std::unique_ptr<WriteBatch> batch_;
  std::shared_ptr<fbclient::Transaction> transaction_;
  bool in_transaction_ = false;
  std::string charset_;
};

template <class Work>
decltype(auto) DatabaseFirebird::InTransactionOrOwn(Work&& work) {
  std::shared_ptr<fbclient::Transaction> own;
  if (!in_transaction_) own = StartWriteTransaction();
  fbclient::Transaction& tr = own ? *own : *transaction_;
  if constexpr (std::is_void_v<std::invoke_result_t<Work&, fbclient::Transaction&>>) {
    work(tr);
    if (own) own->Commit();
  } else {
    auto result = work(tr);
    if (own) own->Commit();
    return result;
  }
}

// Whether a connection to a server defers its inserts (deferred_writes.h); on by default.
// The embedded engine never does. Tests turn it off to compare with the row-by-row path.
extern bool DeferWritesOverServer;

std::shared_ptr<DatabaseBase> CreateFirebirdDatabase(const std::string& server,
                                                     const std::string& database_path,
                                                     const std::string& user,
                                                     const std::string& password,
                                                     const std::string& charset);

// Restores backup_file into the new database_file (page size 8192) and waits for the end.
void RestoreFirebirdDatabase(const std::string& backup_file, const std::string& database_file,
                             const std::string& server, const std::string& user,
                             const std::string& password);

}  // namespace MVDB

#endif  // MVDB_DATABASE_FIREBIRD_H_
