/*
 * Open-addressed hash table with linear probing, mapping a 64-bit key to a nonzero record number;
 * 0 in records_ marks an empty slot, so record 0 cannot be stored. Keys are never removed, which
 * keeps every probe chain unbroken.
 */
#include "migration_check/check/key_set.h"

namespace migration_check {

namespace {

// Scrambles the key's bits so neighbouring whole-number keys spread over the table instead of
// clustering.
std::uint64_t Mixed(std::uint64_t key) {
  key += 0x9e3779b97f4a7c15ULL;
  key = (key ^ (key >> 30)) * 0xbf58476d1ce4e5b9ULL;
  key = (key ^ (key >> 27)) * 0x94d049bb133111ebULL;
  return key ^ (key >> 31);
}

}  // namespace

// Probes from the hashed slot to the key itself or the first empty slot; masking works because the
// capacity is always a power of two (64, then doubled).
std::size_t KeySet::slotOf(std::uint64_t key) const {
  const std::size_t mask = keys_.size() - 1;
  std::size_t slot = Mixed(key) & mask;
  while (records_[slot] != 0 && keys_[slot] != key) slot = (slot + 1) & mask;
  return slot;
}

void KeySet::grow() {
  std::vector<std::uint64_t> keys;
  std::vector<std::uint32_t> records;
  keys.swap(keys_);
  records.swap(records_);
  const std::size_t capacity = keys.empty() ? 64 : keys.size() * 2;
  keys_.assign(capacity, 0);
  records_.assign(capacity, 0);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (records[i] == 0) continue;
    const std::size_t slot = slotOf(keys[i]);
    keys_[slot] = keys[i];
    records_[slot] = records[i];
  }
}

std::uint32_t KeySet::insert(std::uint64_t key, std::uint32_t record) {
  // Grows before the table passes 70% full: at 64 slots the 45th insert finds 450 > 448 and
  // doubles to 128, and the first insert into an empty set grows it to 64.
  if ((size_ + 1) * 10 > keys_.size() * 7) grow();
  const std::size_t slot = slotOf(key);
  if (records_[slot] != 0) return records_[slot];
  keys_[slot] = key;
  records_[slot] = record;
  ++size_;
  return 0;
}

std::uint32_t KeySet::find(std::uint64_t key) const {
  if (keys_.empty()) return 0;
  return records_[slotOf(key)];
}

}  // namespace migration_check
