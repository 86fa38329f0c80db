// TransactionScope: the explicit transaction of a database, owned by a scope. It begins
// the transaction when made; Commit() or Rollback() ends it; a scope that ends with the
// transaction still open rolls it back, so that no exception leaves one behind.
//
// The scope does not decide when an error rolls back: a caller that must do something
// first (tell the user) keeps the scope alive until then and calls Rollback() itself.
// Rollback() and Commit() are for an open transaction only (std::logic_error otherwise,
// as the database's own); the rollback of a scope's end never throws.
//
// The database must outlive the scope. Movable, not copyable.
#ifndef MVDB_TRANSACTION_SCOPE_H_
#define MVDB_TRANSACTION_SCOPE_H_

#include "mvdb/database_base.h"

namespace MVDB {

class TransactionScope {
 public:
  explicit TransactionScope(DatabaseBase& database);  // BeginTransaction
  ~TransactionScope();
  TransactionScope(TransactionScope&& other) noexcept;
  TransactionScope& operator=(TransactionScope&& other) noexcept;
  TransactionScope(const TransactionScope&) = delete;
  TransactionScope& operator=(const TransactionScope&) = delete;

  void Commit();
  void Rollback();
  bool IsOpen() const { return database_ != nullptr; }

 private:
  void RollbackQuietly() noexcept;

  DatabaseBase* database_;  // null once the transaction has ended
};

}  // namespace MVDB

#endif  // MVDB_TRANSACTION_SCOPE_H_
