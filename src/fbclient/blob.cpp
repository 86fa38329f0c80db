/*
 * Reads and writes one BLOB through the client's blob interface, using the Database's attachment
 * and the Transaction's handle, both fetched at Create or Open. Create or Open must come first;
 * each throws LogicException while a blob is already held. Write, Size, Read and Close then need
 * that open handle. Engine failures become SQLException through engine::Raise.
 */
#include "fbclient/blob.h"

#include <ibase.h>

#include <algorithm>

#include "fbclient/database.h"
#include "fbclient/engine.h"
#include "fbclient/exceptions.h"
#include "fbclient/transaction.h"

namespace fbclient {

Blob::Blob(Database& db, Transaction& tr) : db_(db), tr_(tr) {}

Blob::~Blob() = default;

void Blob::Create() {
  if (blob_) throw LogicException("Blob::Create", "Blob already open.");
  Firebird::IAttachment* attachment = db_.Handle();
  Firebird::ITransaction* transaction = tr_.Handle();
  try {
    engine::Status st;
    // The engine writes the new blob's id into id_, which Id() then reports for storing in a row.
    blob_.Reset(attachment->createBlob(&st, transaction, &id_, 0, nullptr));
  } catch (const Firebird::FbException& e) {
    engine::Raise(e, "Blob::Create", "Creation of the blob failed.");
  }
}

void Blob::Write(const void* data, size_t length) {
  if (!blob_) throw LogicException("Blob::Write", "Blob not open.");
  // The limit is checked before the cast to unsigned, so each call is one segment of at most 65535
  // bytes.
  if (length > 65535) throw LogicException("Blob::Write", "Piece longer than 65535 bytes.");
  try {
    engine::Status st;
    blob_->putSegment(&st, static_cast<unsigned>(length), data);
  } catch (const Firebird::FbException& e) {
    engine::Raise(e, "Blob::Write", "Writing the blob failed.");
  }
}

void Blob::Open(const ISC_QUAD& id) {
  if (blob_) throw LogicException("Blob::Open", "Blob already open.");
  Firebird::IAttachment* attachment = db_.Handle();
  Firebird::ITransaction* transaction = tr_.Handle();
  id_ = id;
  try {
    engine::Status st;
    blob_.Reset(attachment->openBlob(&st, transaction, &id_, 0, nullptr));
  } catch (const Firebird::FbException& e) {
    engine::Raise(e, "Blob::Open", "Opening the blob failed.");
  }
}

size_t Blob::Size() {
  if (!blob_) throw LogicException("Blob::Size", "Blob not open.");
  const unsigned char items[] = {isc_info_blob_total_length};
  unsigned char answer[32] = {};
  try {
    engine::Status st;
    blob_->getInfo(&st, sizeof items, items, sizeof answer, answer);
  } catch (const Firebird::FbException& e) {
    engine::Raise(e, "Blob::Size", "Reading the blob size failed.");
  }
  // The answer is the item tag, then a 2-byte little-endian length, then that many bytes of value;
  // for a length of 4 the total is read from answer[3..6].
  if (answer[0] != isc_info_blob_total_length)
    throw LogicException("Blob::Size", "Unexpected answer from the engine.");
  short length = static_cast<short>(isc_portable_integer(answer + 1, 2));
  return static_cast<size_t>(isc_portable_integer(answer + 3, length));
}

size_t Blob::Read(void* buffer, size_t length) {
  if (!blob_) throw LogicException("Blob::Read", "Blob not open.");
  unsigned char* out = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  try {
    engine::Status st;
    // getSegment may hand back less than asked when a segment is shorter, so the loop asks again
    // until length bytes are in or the blob reports no more data.
    while (done < length) {
      unsigned piece = 0;
      unsigned ask = static_cast<unsigned>(std::min<size_t>(length - done, 65535));
      int result = blob_->getSegment(&st, ask, out + done, &piece);
      if (result == Firebird::IStatus::RESULT_NO_DATA) break;
      done += piece;
    }
  } catch (const Firebird::FbException& e) {
    engine::Raise(e, "Blob::Read", "Reading the blob failed.");
  }
  return done;
}

void Blob::Close() {
  if (!blob_) throw LogicException("Blob::Close", "Blob not open.");
  try {
    engine::Status st;
    blob_->close(&st);
    // A successful close releases the interface, so the owner forgets it; if close throws, blob_
    // still holds it and the destructor cancels it.
    blob_.Ended();
  } catch (const Firebird::FbException& e) {
    engine::Raise(e, "Blob::Close", "Closing the blob failed.");
  }
}

}  // namespace fbclient
