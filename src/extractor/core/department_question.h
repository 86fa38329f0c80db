// Header line 2 of an export file: whether the importer sets each warehouse item's
// department from its location ("Collocazione"). The retail-sales module of the legacy
// program let users keep the till department there; the user is asked only when the
// module is present and the locations look like department numbers.
#pragma once

#include <string>

namespace legacy_archive {
class Archive;
}
namespace platform {
class UiPort;
}

namespace extractor {

// The question as shown (lines joined by CR LF).
extern const char kDepartmentQuestion[];

// True when some distinct Collocazione is one or two characters long and starts with a
// number greater than 0 (such as "1" or "12", not "0" or "abc").
bool locationsLookLikeDepartments(legacy_archive::Archive& archive);

// "T" or "F". Asks through ui only when retailSalesModule and the locations qualify;
// any error while deciding (a missing table, a failing question) gives "F".
std::string departmentFlag(legacy_archive::Archive& archive, bool retailSalesModule, platform::UiPort& ui);

}  // namespace extractor
