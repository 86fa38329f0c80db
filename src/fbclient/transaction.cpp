/*
 * Starts a Firebird transaction on the database's attachment from a TPB built out of the chosen
 * access mode, isolation and lock resolution, and ends it through Commit or Rollback. handle_
 * holds the engine transaction and is marked ended only after the engine call returns, after which
 * Commit, Rollback and Handle throw LogicException. Every engine exception is handed to
 * engine::Raise with the operation's name and message.
 */
#include "fbclient/transaction.h"

#include <ibase.h>

#include "fbclient/database.h"
#include "fbclient/engine.h"
#include "fbclient/exceptions.h"
#include "fbclient/xpb.h"

namespace fbclient {

Transaction::Transaction(Database& db, AccessMode access, Isolation isolation,
                         LockResolution lock)
    : db_(db) {
  Firebird::IAttachment* attachment = db_.Handle();
  try {
    // Tags go in this order: access mode, isolation, then lock resolution.
    engine::Xpb tpb(Firebird::IXpbBuilder::TPB);
    tpb.Tag(access == AccessMode::kWrite ? isc_tpb_write : isc_tpb_read);
    switch (isolation) {
      case Isolation::kConcurrency:
        tpb.Tag(isc_tpb_concurrency);
        break;
      case Isolation::kConsistency:
        tpb.Tag(isc_tpb_consistency);
        break;
      case Isolation::kReadCommitted:
        tpb.Tag(isc_tpb_read_committed);
        // Read committed goes with the no-record-version option, so a row with an uncommitted
        // newer version is not read as its last committed version but waits or fails according to
        // the lock resolution.
        tpb.Tag(isc_tpb_no_rec_version);
        break;
    }
    tpb.Tag(lock == LockResolution::kWait ? isc_tpb_wait : isc_tpb_nowait);
    engine::Status st;
    // tpb lives until the end of this block, so the buffer it hands over stays valid for the whole
    // startTransaction call.
    handle_.Reset(attachment->startTransaction(&st, tpb.Length(), tpb.Buffer()));
  } catch (const Firebird::FbException& e) {
    engine::Raise(e, "Transaction::Start", "Start of the transaction failed.");
  }
}

Transaction::~Transaction() = default;

void Transaction::Commit() {
  if (!handle_) throw LogicException("Transaction::Commit", "The transaction has ended.");
  try {
    engine::Status st;
    handle_->commit(&st);
    // If commit throws, this line is skipped and the transaction still counts as running, so
    // Rollback can still be called.
    handle_.Ended();
  } catch (const Firebird::FbException& e) {
    engine::Raise(e, "Transaction::Commit", "Commit failed.");
  }
}

void Transaction::Rollback() {
  if (!handle_) throw LogicException("Transaction::Rollback", "The transaction has ended.");
  try {
    engine::Status st;
    handle_->rollback(&st);
    handle_.Ended();
  } catch (const Firebird::FbException& e) {
    engine::Raise(e, "Transaction::Rollback", "Rollback failed.");
  }
}

// Throws rather than hand out a handle that is no longer usable once the transaction has ended.
Firebird::ITransaction* Transaction::Handle() const {
  if (!handle_) throw LogicException("Transaction::Handle", "The transaction has ended.");
  return handle_.Get();
}

}  // namespace fbclient
