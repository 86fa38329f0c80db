/*
 * Pure functions that turn the lines a section hook owns into stored values and decisions: amount
 * rounding, discount splitting, the department taken from an item location, rebuilt-counter types,
 * entry document columns and journal movement keys. They keep no state, so callers may use them in
 * any order. Number parsing mostly goes through exportfile::rules, and the journal amounts reuse
 * RoundToDecimals.
 */
#include "importer/core/hook_value_rules.h"

#include <charconv>
#include <optional>
#include <system_error>

#include "exportfile/import_rules.h"

namespace importer {

namespace {

namespace rules = exportfile::rules;

constexpr std::int32_t kFirstDepartment = 1;
constexpr std::int32_t kLastDepartment = 20;

// A part of a discount text: its leading decimal number, 0 when it starts with none.
double DiscountPart(std::string_view part) { return rules::leadingNumber(part).value_or(0.0); }

// The line as a whole base-10 number: leading blanks and a sign allowed, then digits
// and nothing else. "7 " and "7A" are locations, not departments.
std::optional<std::int64_t> WholeNumber(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  bool negative = false;
  if (at < line.size() && (line[at] == '+' || line[at] == '-')) negative = line[at++] == '-';
  // An empty line, or blanks and a sign with no digits after them, is no number.
  if (at == line.size()) return std::nullopt;
  std::int64_t value = 0;
  // Once the value reaches 1000, further digits are checked but not added: "123456" yields 1234,
  // which is still outside 1..20, and a long run of digits cannot overflow.
  for (; at < line.size(); ++at) {
    if (line[at] < '0' || line[at] > '9') return std::nullopt;
    // Anything this long is no department anyway; stop before it overflows.
    if (value < 1000) value = value * 10 + (line[at] - '0');
  }
  return negative ? -value : value;
}

}  // namespace

double RoundToDecimals(double value, int decimals) {
  if (decimals >= 0 && decimals <= 6) {
    // The nudge is 1e-6 shifted down one place per decimal: with 2 decimals it is 1e-8, so 10.005
    // becomes 10.00500001 and prints as "10.01".
    double nudge = 0.000001;
    for (int d = 0; d < decimals; ++d) nudge /= 10.0;
    value += value >= 0 ? nudge : -nudge;
  }
  char text[400];
  // Fixed notation with the requested places does the rounding; decimals below 0 print with 0
  // places, and those values got no nudge above.
  const auto written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals > 0 ? decimals : 0);
  if (written.ec != std::errc()) return value;
  double rounded = value;
  // The printed decimal text is parsed back, so the result is the double nearest the written
  // figure.
  std::from_chars(text, written.ptr, rounded);
  return rounded;
}

Discounts SplitDiscount(std::string_view text, double numericDiscount) {
  if (text.empty()) return {numericDiscount, 0.0};
  const std::size_t plus = text.find('+');
  if (plus == std::string_view::npos) return {DiscountPart(text), 0.0};
  return {DiscountPart(text.substr(0, plus)), DiscountPart(text.substr(plus + 1))};
}

std::int32_t DepartmentOfLocation(std::string_view location, bool departmentFromLocation) {
  if (!departmentFromLocation) return 0;
  const std::optional<std::int64_t> number = WholeNumber(location);
  // The range check comes before the narrowing cast, so only 1..20 ever reach the int32 result.
  if (number && *number >= kFirstDepartment && *number <= kLastDepartment) return static_cast<std::int32_t>(*number);
  return 0;
}

ItemLocation LocationAndDepartment(std::string_view location, bool departmentFromLocation) {
  const std::int32_t department = DepartmentOfLocation(location, departmentFromLocation);
  // A department empties the location to "", never NULL; with no department the location text is
  // kept whole.
  return {department != 0 ? std::string() : std::string(location), department};
}

bool IsRebuiltCounter(std::string_view counterTypeCode) { return counterTypeCode == "B_" || counterTypeCode == "F_"; }

std::int32_t RebuiltCounterType(std::string_view headerSection) {
  if (headerSection == "TestataBolle") return kDeliveryNoteCounterType;
  if (headerSection == "TestataFatture") return kInvoiceCounterType;
  return 0;
}

const char* EntryDocumentColumn(std::string_view createdBy) {
  if (createdBy == "F_") return kEntryInvoiceColumn;
  if (createdBy == "FA") return kEntryAccompanyingInvoiceColumn;
  return nullptr;
}

std::string EntryDocumentNumber(std::string_view line) { return line.empty() ? std::string(".") : std::string(line); }

bool IsDecimalVatProgressive(std::string_view line) { return line.find_first_of(".,") != std::string_view::npos; }

std::optional<std::int32_t> MovementLinkNumber(std::string_view line) { return rules::integerOrNull(line); }

bool AsksForMovement(std::string_view journalKind) { return journalKind == "M"; }

MovementKey JournalMovementKey(std::string_view entryLine, std::string_view linkLine) {
  return {rules::integerOrNull(entryLine).value_or(-1), rules::integer(linkLine)};
}

double RoundJournalAmount(double amount) { return RoundToDecimals(amount, 2); }

std::optional<double> RoundedJournalAmount(std::string_view line) {
  if (line.empty()) return std::nullopt;
  return RoundJournalAmount(rules::numberOrZero(line));
}

}  // namespace importer
