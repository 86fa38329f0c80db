// The values the section hooks compute from the lines they own, as pure functions: the
// importer stores them, and the reconciliation recomputes them from the export file to
// compare with what the target holds, so both sides use this one definition.
#pragma once

#include <cstdint>
#include <string_view>

namespace importer {

// Rounds to `decimals` places (0 to 6) the way Kaltro's own amounts are rounded: a tiny
// nudge away from zero first, so that a value stored just below a half (10.005 is
// 10.00499999... in binary) still rounds up as the written figure says; then the
// decimal text of the rounded value is read back. Other decimals: no nudge. Journal row
// amounts are stored rounded to 2.
double RoundToDecimals(double value, int decimals);

// A document row's two discount columns (SCONTO1, SCONTO2) from its discount text and
// numeric discount. The text wins whenever there is one: "10+5" -> 10 and 5, "10" -> 10
// and 0, "+5" -> 0 and 5, "10+5+2" -> 10 and 5 (the second part stops at the next plus),
// "abc" -> 0 and 0; an empty text -> the numeric discount and 0. " " is a text.
struct Discounts {
  double first = 0.0;
  double second = 0.0;
};
Discounts SplitDiscount(std::string_view text, double numericDiscount);

// The till department an item's location names when the shop keeps departments there
// (departmentFromLocation, header line 2): a whole number 1..20, else 0. With a
// department, COLLOCAZIONE is stored as the empty text; REPARTO always gets this value.
std::int32_t DepartmentOfLocation(std::string_view location, bool departmentFromLocation);

}  // namespace importer
