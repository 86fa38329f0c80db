/*
 * Turns an item's location text into a till department: a strict whole-number parse, then a
 * 1-to-20 range check, 0 otherwise.
 */
#include "z-altro/importa_dunvexc/location_department.h"

#include <optional>

namespace importa {

namespace {

constexpr std::int32_t kFirstDepartment = 1;
constexpr std::int32_t kLastDepartment = 20;

std::optional<std::int64_t> WholeNumber(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  bool negative = false;
  if (at < line.size() && (line[at] == '+' || line[at] == '-')) negative = line[at++] == '-';
  // Empty text, blanks only or a lone sign leave no digits, so they are no number.
  if (at == line.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; at < line.size(); ++at) {
    if (line[at] < '0' || line[at] > '9') return std::nullopt;
    // Anything this long is no department anyway; stop before it overflows.
    if (value < 1000) value = value * 10 + (line[at] - '0');
  }
  // Digits past the cap are still checked but not added: "12345" gives 1234, still outside the
  // range.
  return negative ? -value : value;
}

}  // namespace

std::int32_t DepartmentFromLocation(std::string_view location) {
  const std::optional<std::int64_t> number = WholeNumber(location);
  if (number && *number >= kFirstDepartment && *number <= kLastDepartment) return static_cast<std::int32_t>(*number);
  return 0;
}

}  // namespace importa
