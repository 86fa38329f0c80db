// The payment-condition ids written in section CondPag of one export file. Later
// sections (customers, document headers, prima nota entries) write an idCondPag only
// when it is in this list, so nothing in the file points to a payment condition the
// importer will not have.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "exportfile/legacy_value.h"

namespace exportfile {

class PaymentConditionIds {
 public:
  // The legacy program keeps at most this many payment conditions.
  static constexpr std::size_t kCapacity = 1000;

  // Forget every id: called before the CondPag section of each company file.
  void clear() { ids_.clear(); }

  // Remembers the idCondPag of a CondPag row just written.
  // A Null id is ignored (no reference can ever equal it). Throws std::length_error
  // when the list already holds kCapacity ids, std::out_of_range when the id does not
  // fit a 16-bit signed integer, std::invalid_argument when the value is not a whole
  // number. Any of them must stop the export: a silently shortened list would turn
  // valid references into Null.
  void add(const LegacyValue& id);
  void add(std::int64_t id);

  // True when v is a whole number equal to one of the remembered ids.
  bool contains(const LegacyValue& v) const;
  bool contains(std::int64_t id) const;

  std::size_t size() const { return ids_.size(); }

 private:
  std::vector<std::int16_t> ids_;
};

}  // namespace exportfile
