#include "mvdb/transaction_scope.h"

#include <stdexcept>
#include <utility>

namespace MVDB {

TransactionScope::TransactionScope(DatabaseBase& database) : database_(&database) {
  database.BeginTransaction();
}

TransactionScope::~TransactionScope() { RollbackQuietly(); }

TransactionScope::TransactionScope(TransactionScope&& other) noexcept
    : database_(std::exchange(other.database_, nullptr)) {}

TransactionScope& TransactionScope::operator=(TransactionScope&& other) noexcept {
  if (this != &other) {
    RollbackQuietly();
    database_ = std::exchange(other.database_, nullptr);
  }
  return *this;
}

// The scope counts as ended before the database is asked: the database clears its own
// transaction flag before it talks to the engine, so a commit or rollback that fails
// leaves nothing for the scope to end again.
void TransactionScope::Commit() {
  if (database_ == nullptr) throw std::logic_error("No pending transaction to commit");
  std::exchange(database_, nullptr)->Commit();
}

void TransactionScope::Rollback() {
  if (database_ == nullptr) throw std::logic_error("No pending transaction to rollback");
  std::exchange(database_, nullptr)->Rollback();
}

void TransactionScope::RollbackQuietly() noexcept {
  if (database_ == nullptr) return;
  try {
    std::exchange(database_, nullptr)->Rollback();
  } catch (...) {
    // A connection the error already broke: the engine drops what it held open.
  }
}

}  // namespace MVDB
