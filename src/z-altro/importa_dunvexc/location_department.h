// The till department a shop kept in an item's location field. With the retail-sales
// answer "yes" (header line 2 "T"), a location that is a whole number from 1 to 20
// becomes the item's REPARTO and its COLLOCAZIONE is left empty.
#pragma once

#include <cstdint>
#include <string_view>

namespace importa {

// The department the location names, or 0 when it names none: the line must be a
// whole base-10 number (leading blanks and a sign allowed, nothing after the digits:
// "7 " and "7A" are locations) from 1 to 20.
std::int32_t DepartmentFromLocation(std::string_view location);

}  // namespace importa
