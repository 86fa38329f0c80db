// A set of record keys held compactly: each key as 64 bits (a whole-number key as
// itself, any other as a 64-bit hash of the engine's comparison text) with the 1-based
// number of the record that holds it, in one open-addressed table. About 12 bytes a
// slot at a load between 35% and 70%: 17 to 34 bytes per key, 25 MB or so per million.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace migration_check {

class KeySet {
 public:
  // Adds key for record (record > 0). Returns 0 when the key is new, else the record
  // that already holds it (the set keeps that one).
  std::uint32_t insert(std::uint64_t key, std::uint32_t record);
  // The record holding key, or 0.
  std::uint32_t find(std::uint64_t key) const;

  std::size_t size() const { return size_; }
  std::size_t bytes() const {
    return keys_.capacity() * sizeof(std::uint64_t) + records_.capacity() * sizeof(std::uint32_t);
  }

 private:
  std::size_t slotOf(std::uint64_t key) const;
  void grow();

  std::vector<std::uint64_t> keys_;
  std::vector<std::uint32_t> records_;  // 0: an empty slot
  std::size_t size_ = 0;
};

}  // namespace migration_check
