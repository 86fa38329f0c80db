// OwnedHandle: the one owner of a handle a C library hands out (an SQLite connection or
// statement, a libmdb file or table definition). Movable, not copyable; the handle it
// still holds when it goes is released by the library's own function, so no path (an
// early return, an exception) has to close it by hand. Header only: tools/sqlite2mdb
// owns its SQLite handles with it too.
#pragma once

#include <utility>

namespace legacy_archive {

template <class T, auto Release>
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(T* handle) noexcept : handle_(handle) {}
  ~OwnedHandle() { reset(); }
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

  T* get() const noexcept { return handle_; }
  T* operator->() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != nullptr; }

  // Releases the handle held (if any) and holds handle instead.
  void reset(T* handle = nullptr) noexcept {
    T* old = std::exchange(handle_, handle);
    if (old != nullptr) Release(old);
  }

  // For the library calls that hand a new handle back through a pointer (sqlite3_open_v2,
  // sqlite3_prepare_v2): releases the handle held and lets the call store the next one.
  // A handle the call stores on failure is owned all the same.
  T** receive() noexcept {
    reset();
    return &handle_;
  }

 private:
  T* handle_ = nullptr;
};

}  // namespace legacy_archive
