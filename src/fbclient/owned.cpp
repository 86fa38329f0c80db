#include "fbclient/owned.h"

#include <firebird/Interface.h>

#include "fbclient/engine.h"

namespace fbclient {

namespace {

// A final call made quietly; when it fails the library did not release the handle, so
// the reference is given back here.
template <class T, class Call>
void EndQuietly(T* handle, Call call) noexcept {
  engine::QuietStatus st;
  call(handle, &st);
  if (st.Failed()) handle->release();
}

}  // namespace

void Discard(Firebird::IAttachment* handle) noexcept {
  EndQuietly(handle, [](Firebird::IAttachment* h, Firebird::CheckStatusWrapper* st) { h->detach(st); });
}

void Discard(Firebird::IService* handle) noexcept {
  EndQuietly(handle, [](Firebird::IService* h, Firebird::CheckStatusWrapper* st) { h->detach(st); });
}

void Discard(Firebird::ITransaction* handle) noexcept {
  // A transaction nobody committed is rolled back.
  EndQuietly(handle, [](Firebird::ITransaction* h, Firebird::CheckStatusWrapper* st) { h->rollback(st); });
}

void Discard(Firebird::IStatement* handle) noexcept {
  EndQuietly(handle, [](Firebird::IStatement* h, Firebird::CheckStatusWrapper* st) { h->free(st); });
}

void Discard(Firebird::IResultSet* handle) noexcept {
  EndQuietly(handle, [](Firebird::IResultSet* h, Firebird::CheckStatusWrapper* st) { h->close(st); });
}

void Discard(Firebird::IBlob* handle) noexcept {
  // A blob left open was not finished: its content is thrown away.
  EndQuietly(handle, [](Firebird::IBlob* h, Firebird::CheckStatusWrapper* st) { h->cancel(st); });
}

void Discard(Firebird::IMessageMetadata* handle) noexcept { handle->release(); }
void Discard(Firebird::IMetadataBuilder* handle) noexcept { handle->release(); }
void Discard(Firebird::IXpbBuilder* handle) noexcept { handle->dispose(); }

}  // namespace fbclient
