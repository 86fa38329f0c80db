// How the importer turns one value line into a column value. Pure functions on a line
// already read (UTF-8); ExportReader offers the same rules reading the line itself.
//
// Rules that "leave the column unset" return an empty optional; the importer then
// does not assign the column at all, so the row gets the table's default or NULL.
//
// A line that is not empty but holds no number (e.g. "abc") never comes from the
// extractor. What it gives: 0 for integer, integer or 0 and number or 0; unset for
// integer or NULL and number or NULL.
//
// Numbers arrive exactly or not at all: the integer rules read a whole number in any of
// the writer's forms exactly ("1E+3" is 1000); a number they cannot hold (a fraction,
// beyond 32 bits: integerFits() false) and one beyond the range of a double for the
// number rules (numberFits() false) must stop the import instead of being stored. What
// the rules return for such a line (the bound for an integer, no number for a double)
// is never to be stored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace exportfile {

struct Date {
  int year = 0;
  int month = 0;
  int day = 0;
  friend bool operator==(const Date& a, const Date& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
  }
};

namespace rules {

// Parses the leading whole number: white space skipped, optional sign, digits up to
// the first character that cannot continue the number (" 12 " -> 12, "12abc" -> 12).
// Empty when no digit follows.
std::optional<std::int32_t> leadingInteger(std::string_view line);

// Parses the leading decimal number with "." as separator whatever the locale
// ("-.5", "1E+16", "12.5kg" -> 12.5). Empty when no number starts the line.
std::optional<double> leadingNumber(std::string_view line);

// The line without trailing white space (blank, tab, CR, LF, VT, FF).
std::string_view trimRight(std::string_view line);

// False when the integer rules cannot store the line's number as it is: the whole line
// (blanks around it aside) is a number that is not whole or lies outside -2147483648 to
// 2147483647 ("1E+15", "1E-05", "3000000000", "12.5"), or a text's leading digits run
// past that range. True for whole numbers in range, empty lines and other texts (these
// keep the leading-digits reading: "12abc" is 12).
bool integerFits(std::string_view line);
// False when the number rules cannot store the line's number: it lies beyond the range
// of a double ("1E+400"), or the 16-digit text the database layer hands to the engine
// is one the engine refuses: beyond the largest double ("1.7976931348623157E+308"), or
// not 0 and below 1E-290 ("2.5E-308"; the engine's bound is about 1E-294). A number
// below the smallest double is 0.
bool numberFits(std::string_view line);

// integer: the line as read, not trimmed; no number gives 0. Also the count line.
std::int32_t integer(std::string_view line);
// integer or NULL: trailing white space removed; empty (or no number) -> unset.
std::optional<std::int32_t> integerOrNull(std::string_view line);
// integer or 0: trailing white space removed; empty (or no number) -> 0.
std::int32_t integerOrZero(std::string_view line);
// number or 0: trailing white space removed; empty (or no number) -> 0.0.
double numberOrZero(std::string_view line);
// number or NULL: trailing white space removed; empty (or no number) -> unset.
std::optional<double> numberOrNull(std::string_view line);
// date or NULL: trailing white space removed; "yyyy-mm-dd" (1-4 digit year, 1-2 digit
// month and day, a real calendar day, nothing after) or unset.
std::optional<Date> dateOrNull(std::string_view line);
// text: the line exactly as read.
std::string text(std::string_view line);
// text or NULL: the line as read when its length is not 0, else unset.
std::optional<std::string> textOrNull(std::string_view line);
// trimmed text or NULL: trailing white space removed; unset when nothing is left.
std::optional<std::string> trimmedTextOrNull(std::string_view line);
// flag "S": true only for exactly "S" (case-sensitive, not trimmed).
bool flagS(std::string_view line);
// flag "T": true only for exactly "T".
bool flagT(std::string_view line);

// The first maxChars characters (code points, not bytes) of a UTF-8 text; memo
// columns keep only 998 of them.
std::string truncateCharacters(std::string_view utf8, std::size_t maxChars);

}  // namespace rules
}  // namespace exportfile
