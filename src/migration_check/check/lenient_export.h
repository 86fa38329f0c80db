// The export the check reads when the real one would stop on the payment conditions
// (more than 1000, or an id that is no 16-bit whole number): the same writers, except
// that CondPag keeps in its id list only the ids the list can hold, so the rest of the
// archive is still exported and its records can still be checked. The check has already
// listed those payment conditions, with the extractor's own message.
#pragma once

#include <functional>
#include <string>

#include "extractor/core/export_driver.h"
#include "migration_check/common/legacy_exports.h"

namespace platform {
class UiPort;
}

namespace migration_check {

// As exportPrivately, with the lenient CondPag writer.
void exportPastPaymentConditions(const LegacyCompany& company, const std::string& outputPath,
                                 bool departmentFromLocation, platform::UiPort& ui,
                                 std::function<void(const extractor::WrittenChange&)> valueChanged,
                                 SectionsWritten sectionsWritten = {},
                                 std::shared_ptr<platform::GrowingFile> growingOutput = {});

}  // namespace migration_check
