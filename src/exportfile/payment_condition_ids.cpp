/*
 * Keeps the payment-condition ids written in one export file as 16-bit integers in a vector and
 * answers membership by a linear search. The LegacyValue overloads reduce a value to a whole
 * number and then call the integer overloads. Adding checks capacity before range, so a full list
 * throws length_error even for an id that would also be out of range.
 */
#include "exportfile/payment_condition_ids.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace exportfile {
namespace {

// The whole number a value holds, if it holds one.
bool wholeNumber(const LegacyValue& v, std::int64_t* out) {
  switch (v.type) {
    case LegacyType::Byte:
    case LegacyType::Integer:
    case LegacyType::Long:
      *out = v.integer;
      return true;
    case LegacyType::Currency:
    case LegacyType::Single:
    case LegacyType::Double:
      if (!std::isfinite(v.number) || std::floor(v.number) != v.number ||
          std::fabs(v.number) > 9.0e15) {
        return false;
      }
      *out = static_cast<std::int64_t>(v.number);
      return true;
    default:
      return false;
  }
}

}  // namespace

void PaymentConditionIds::add(std::int64_t id) {
  if (ids_.size() >= kCapacity) {
    throw std::length_error("Troppe condizioni di pagamento: il massimo e' " +
                            std::to_string(kCapacity));
  }
  if (id < std::numeric_limits<std::int16_t>::min() ||
      id > std::numeric_limits<std::int16_t>::max()) {
    throw std::out_of_range("Codice di condizione di pagamento fuori intervallo: " +
                            std::to_string(id));
  }
  ids_.push_back(static_cast<std::int16_t>(id));
}

void PaymentConditionIds::add(const LegacyValue& id) {
  if (id.isNull()) return;
  std::int64_t n;
  if (!wholeNumber(id, &n)) {
    throw std::invalid_argument("Codice di condizione di pagamento non numerico");
  }
  add(n);
}

bool PaymentConditionIds::contains(std::int64_t id) const {
  // ids_ holds int16 values, and each is promoted to int64 for the comparison, so an id outside
  // the 16-bit range is simply not found.
  return std::find(ids_.begin(), ids_.end(), id) != ids_.end();
}

bool PaymentConditionIds::contains(const LegacyValue& v) const {
  std::int64_t n;
  return wholeNumber(v, &n) && contains(n);
}

}  // namespace exportfile
