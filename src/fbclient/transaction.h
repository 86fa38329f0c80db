// A transaction on one attached database, with the access mode, isolation and lock
// resolution chosen at construction. It runs from its construction (an engine refusal
// throws SQLException there) until Commit or Rollback; released while still running, it
// rolls back.
#ifndef FBCLIENT_TRANSACTION_H_
#define FBCLIENT_TRANSACTION_H_

#include "fbclient/owned.h"

namespace fbclient {

class Database;

enum class AccessMode { kWrite, kRead };
enum class Isolation { kConcurrency, kReadCommitted, kConsistency };
enum class LockResolution { kWait, kNoWait };

class Transaction {
 public:
  // Starts the transaction.
  Transaction(Database& db, AccessMode access, Isolation isolation, LockResolution lock);
  ~Transaction();  // rolls back a transaction still running
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Commit();
  void Rollback();
  bool Running() const { return static_cast<bool>(handle_); }

  Database& Db() const { return db_; }
  Firebird::ITransaction* Handle() const;  // LogicException once committed or rolled back

 private:
  Database& db_;
  Owned<Firebird::ITransaction> handle_;
};

}  // namespace fbclient

#endif  // FBCLIENT_TRANSACTION_H_
