// A BLOB of one database and transaction: created and written, or opened and read. The
// caller chooses the piece size; every piece is one engine segment.
#ifndef FBCLIENT_BLOB_H_
#define FBCLIENT_BLOB_H_

#include <firebird/Interface.h>

#include <cstddef>

#include "fbclient/owned.h"

namespace fbclient {

class Database;
class Transaction;

class Blob {
 public:
  Blob(Database& db, Transaction& tr);
  ~Blob();  // cancels a blob still open
  Blob(const Blob&) = delete;
  Blob& operator=(const Blob&) = delete;

  void Create();
  void Write(const void* data, size_t length);  // at most 65535 bytes per call
  void Open(const ISC_QUAD& id);
  size_t Size();                      // total length of an opened blob
  size_t Read(void* buffer, size_t length);  // bytes read; 0 at the end
  void Close();

  const ISC_QUAD& Id() const { return id_; }

 private:
  Database& db_;
  Transaction& tr_;
  Owned<Firebird::IBlob> blob_;
  ISC_QUAD id_{};
};

}  // namespace fbclient

#endif  // FBCLIENT_BLOB_H_
