// Archive values as the extractor shows them to a person (pre-check reports), as opposed
// to the export encodings of the export file.
#pragma once

#include <string>

#include "exportfile/legacy_value.h"

namespace extractor {

// Text as stored, numbers in the export file's plain form, dates as shortDate, Null as "".
std::string displayText(const exportfile::LegacyValue& value);

// "dd/mm/yyyy", the Italian short date; "" for Null or a value that is not a date.
std::string shortDate(const exportfile::LegacyValue& value);

// The legacy runtime's Val(): the number at the start of a text (leading blanks skipped,
// parsing stops at the first character that cannot continue it); 0 when there is none.
double leadingNumber(const std::string& text);

}  // namespace extractor
