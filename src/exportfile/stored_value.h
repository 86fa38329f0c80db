// What a value line's import rule stores, as one function of the catalogue's rule: the
// importer assigns it to the line's column, the pre-flight check asks it what the import
// would do with a line of the export file, and the reconciliation what it does with the
// archive's value. A rule changed here changes all three.
//
// Two inputs, one rule: a line as the reader hands it over (import_rules.h), or the
// archive value the writer would put on that line (value_rules.h: numbers and dates
// taken from the value itself, texts from its line text).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "exportfile/import_rules.h"
#include "exportfile/legacy_value.h"
#include "exportfile/section_catalogue.h"

namespace exportfile {
namespace rules {

// A rule's result: the column left unset, or a value of one of the rules' kinds (Flag:
// flag "S" and flag "T", a boolean column).
struct StoredValue {
  enum class Kind { Unset, Integer, Number, Date, Text, Flag };
  Kind kind = Kind::Unset;
  std::int32_t integer = 0;  // Integer
  double number = 0.0;       // Number
  Date date;                 // Date
  std::string text;          // Text
  bool flag = false;         // Flag

  bool isSet() const { return kind != Kind::Unset; }
};

// Whether the line is read through the memo reader (its lines joined with "\n") rather
// than as one line: the rule Memo.
bool readsMemo(const catalogue::ValueLine& line);

// Whether the line goes to its section's hook after the rule: a line with a role, or
// one of rule Special.
bool reachesHook(const catalogue::ValueLine& line);

// Whether the rule leaves the column unset for an empty line (the "or NULL" rules).
bool leavesUnsetWhenEmpty(catalogue::ImportRule rule);

// The value the line's rule stores from the line as read (a memo: its joined lines):
// integer, integer or NULL, integer or 0 (Integer); number or 0, number or NULL
// (Number); date or NULL (Date); text, text or NULL, trimmed text or NULL, memo cut to
// memoMaxChars characters when not 0 (Text); flag "S", flag "T" (Flag). Discard and
// Special leave the column unset. Whatever the line's target column.
StoredValue storedValue(const catalogue::ValueLine& line, std::string_view raw);

// The same rule applied to the archive value of the line (its line text as
// rules::lineText gives it, a memo when the line is written as one).
StoredValue storedValue(const catalogue::ValueLine& line, const LegacyValue& value);

// Whether the memo cut of the line shortens this memo (rule Memo with memoMaxChars).
bool cutsMemo(const catalogue::ValueLine& line, std::string_view memo);

// Whether the line's number can be stored as it is: integerFits for the lines read as a
// 32-bit integer (catalogue::readsAsInteger), numberFits for those read as a double
// (catalogue::readsAsNumber); true for every other line.
bool storableNumber(const catalogue::ValueLine& line, std::string_view raw);

}  // namespace rules
}  // namespace exportfile
