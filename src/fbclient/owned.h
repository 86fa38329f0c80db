// Owned<T>: the one owner of an interface the client library hands out (attachment,
// transaction, statement, cursor, blob, service, message metadata and its builder,
// parameter-block builder; a call's status is owned by engine::Status). Movable, not copyable; when it lets go of a handle it still
// holds, the handle ends the way its kind needs:
//
//   IAttachment, IService  detach          IStatement  free
//   ITransaction           rollback        IResultSet  close
//   IBlob                  cancel          IXpbBuilder  dispose
//   IMessageMetadata, IMetadataBuilder     release
//
// A final call that fails (a broken connection) still gives the reference back. Letting
// go never throws.
//
// The final calls of the library (detach, commit, rollback, free, close, cancel) release
// the interface when they succeed. A caller that makes one itself calls Ended() right
// after it: the owner then forgets the handle. When the call throws, Ended() is not
// reached and the owner still ends the handle when it goes.
#ifndef FBCLIENT_OWNED_H_
#define FBCLIENT_OWNED_H_

#include <utility>

namespace Firebird {
class IAttachment;
class IBlob;
class IMessageMetadata;
class IMetadataBuilder;
class IResultSet;
class IService;
class IStatement;
class ITransaction;
class IXpbBuilder;
}  // namespace Firebird

namespace fbclient {

// How each kind ends when its owner lets go of it (table above). Never throw.
void Discard(Firebird::IAttachment* handle) noexcept;
void Discard(Firebird::IBlob* handle) noexcept;
void Discard(Firebird::IMessageMetadata* handle) noexcept;
void Discard(Firebird::IMetadataBuilder* handle) noexcept;
void Discard(Firebird::IResultSet* handle) noexcept;
void Discard(Firebird::IService* handle) noexcept;
void Discard(Firebird::IStatement* handle) noexcept;
void Discard(Firebird::ITransaction* handle) noexcept;
void Discard(Firebird::IXpbBuilder* handle) noexcept;

template <class T>
class Owned {
 public:
  Owned() = default;
  explicit Owned(T* handle) noexcept : handle_(handle) {}
  ~Owned() { Reset(); }
  Owned(Owned&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  T* Get() const noexcept { return handle_; }
  T* operator->() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != nullptr; }

  // Ends the handle held (if any) and holds handle instead.
  void Reset(T* handle = nullptr) noexcept {
    T* old = std::exchange(handle_, handle);
    if (old != nullptr) Discard(old);
  }

  // After a final call that succeeded: the library released the handle itself.
  void Ended() noexcept { handle_ = nullptr; }

 private:
  T* handle_ = nullptr;
};

}  // namespace fbclient

#endif  // FBCLIENT_OWNED_H_
