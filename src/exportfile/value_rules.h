// The import rules (import_rules.h) applied to an archive value instead of a line read
// from an export file: what the import stores when the writer, the file and the reader
// carry the value faithfully. The reconciliation compares the Kaltro database with
// these, so that a fault of the writer's text, of the file format or of the reader
// shows as a difference instead of being repeated.
//
// Each rule is the text rule of the same name, applied to the value's line text
// (lineText below); numbers are taken from the value itself, as the text rule reads
// the number's exact decimal form:
//   - integer rules: whole numbers as they are, decimals cut toward zero, beyond the
//     32-bit range saturated at the nearest bound (as leadingInteger does);
//   - number rules: the value itself (a Single as its shortest decimal form);
//   - date rule: the calendar day of a Date/Time (years 0 to 9999; others unset);
//   - a number that is not finite is written as Null: it holds no number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "exportfile/import_rules.h"
#include "exportfile/legacy_value.h"

namespace exportfile {
namespace rules {

// The text of the value's line as a faithful reader gives it back: the writer's value
// rules (control characters out of a text line, a memo as stored, numbers and dates in
// their export forms, "T"/"F"), characters Windows-1252 lacks as "?"; a memo's lines
// (ended by CR, LF or CR LF) joined with "\n", empty lines before the first text line
// dropped, as the memo reader joins them.
std::string lineText(const LegacyValue& value, bool memo);

// The text as Windows-1252 carries it: each character the code page lacks as "?".
std::string throughWindows1252(std::string_view utf8);

// A memo's text as the memo reader joins its lines (see lineText).
std::string joinedMemoLines(std::string_view text);

std::int32_t integer(const LegacyValue& value);
std::optional<std::int32_t> integerOrNull(const LegacyValue& value);
std::int32_t integerOrZero(const LegacyValue& value);
double numberOrZero(const LegacyValue& value);
std::optional<double> numberOrNull(const LegacyValue& value);
std::optional<Date> dateOrNull(const LegacyValue& value);

}  // namespace rules
}  // namespace exportfile
