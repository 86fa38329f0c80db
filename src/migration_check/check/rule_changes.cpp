/*
 * Counts the values that the import's rules change on the way in, as findings of the company's
 * check. countRuleChange turns a change the export itself reported into a finding, and answers
 * false for the kinds it does not handle. countRuleChanges takes one scanned record and replays a
 * few of the importer's rules on the raw line texts: trailing-blank trimming, journal rounding,
 * discount splitting, the document number and the document date. It counts a finding only where
 * the stored value would differ from the text. Each finding carries the section name and a label
 * of record key and field.
 */
#include "migration_check/check/rule_changes.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "exportfile/import_rules.h"
#include "importer/core/hook_value_rules.h"

namespace migration_check {

namespace {

using exportfile::catalogue::ImportRule;
using exportfile::catalogue::LineRole;
namespace rules = exportfile::rules;

// A part of a discount text the importer reads whole: blank, or a decimal number with "."
// between blanks.
bool wholeDiscountPart(std::string_view part) {
  // Skips leading blanks, then an optional minus sign, then a run of digits with at most one ".",
  // then trailing blanks, and the part is whole only if nothing is left. For example " 12.5 " is
  // whole, while "10%" and "1 2" are not.
  std::size_t at = 0;
  while (at < part.size() && part[at] == ' ') ++at;
  if (at < part.size() && part[at] == '-') ++at;
  bool digits = false, point = false;
  for (; at < part.size() && part[at] != ' '; ++at) {
    if (part[at] >= '0' && part[at] <= '9') digits = true;
    else if (part[at] == '.' && !point) point = true;
    else return false;
  }
  while (at < part.size() && part[at] == ' ') ++at;
  // A lone "." has a point but no digits, so it is not whole. An all-blank part has neither, so it
  // is.
  return at == part.size() && (digits || !point);
}

// Whether the discount text says more than the two numbers the importer takes from it.
bool discountPartlyRead(const std::string& text) {
  // An empty text loses nothing, so it is never counted.
  if (text.empty()) return false;
  // A single "+" splits the text into two parts, and each must be whole. Any second "+" means a
  // third part that the importer drops: "10+5" is read whole, "10+5+2" is not.
  const std::size_t plus = text.find('+');
  if (plus == std::string::npos) return !wholeDiscountPart(text);
  const std::string_view second = std::string_view(text).substr(plus + 1);
  return !wholeDiscountPart(std::string_view(text).substr(0, plus)) || second.find('+') != std::string_view::npos ||
         !wholeDiscountPart(second);
}

// Fifteen significant digits print values such as 0.1 as "0.1" rather than with binary noise.
std::string number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// The record as the user knows it: its key (a Null key shown as such), then the field.
std::string recordAndField(const extractor::WrittenChange& change) {
  return (change.key.empty() ? std::string("(vuoto)") : change.key) + " " + change.field;
}

}  // namespace

// Only ControlCharactersRemoved passes the change's own count. The other kinds are counted with no
// count argument.
bool countRuleChange(CompanyFindings& findings, const extractor::WrittenChange& change) {
  using Kind = extractor::WrittenChange::Kind;
  switch (change.kind) {
    case Kind::ControlCharactersRemoved:
      findings.count(FindingKind::ControlCharactersRemoved, change.section, recordAndField(change), change.count);
      return true;
    case Kind::FlagReadAsNo:
      findings.count(FindingKind::FlagReadAsNo, change.section, recordAndField(change) + " = \"" + change.value + "\"");
      return true;
    case Kind::NullKeyStored:
      findings.count(FindingKind::NullKeyStored, change.section, recordAndField(change) + " → " + change.value);
      return true;
    case Kind::TimeOfDayDropped:
      findings.count(FindingKind::TimeOfDayDropped, change.section, recordAndField(change) + " = " + change.value);
      return true;
    default: return false;
  }
}

void countRuleChanges(CompanyFindings& findings, const ScannedRecord& record) {
  const exportfile::catalogue::SectionSpec& section = *record.section;
  // Document rows are known by their row id, though it is no key line.
  const int rowId = section.lineWithRole(LineRole::RowId);
  // Uses the row-id line when the section has one and the record reaches it. Otherwise it uses the
  // record's key.
  const std::string key = rowId >= 0 && static_cast<std::size_t>(rowId) < record.lines.size()
                              ? record.lines[static_cast<std::size_t>(rowId)]
                              : record.key();
  // Bounded by both sizes, so a record shorter than its section simply stops early.
  for (std::size_t l = 0; l < section.lines.size() && l < record.lines.size(); ++l) {
    const exportfile::catalogue::ValueLine& line = section.lines[l];
    const std::string& raw = record.lines[l];
    const std::string field = key + " " + line.archiveField;
    // Only TrimmedTextOrNull lines are cut, so "AB  " is counted while "  AB" is not, since
    // trimRight keeps leading blanks.
    if (line.rule == ImportRule::TrimmedTextOrNull && rules::trimRight(raw).size() != raw.size())
      findings.count(FindingKind::TrailingBlanksRemoved, section.name, field + " = \"" + raw + "\"");
    switch (line.role) {
      case LineRole::RoundedAmount: {
        const std::optional<double> rounded = importer::RoundedJournalAmount(raw);
        // Counted only when the journal rounding gives a number other than the plain reading of
        // the same text.
        if (rounded && *rounded != rules::numberOrZero(raw))
          findings.count(FindingKind::AmountRounded, section.name, field + " " + raw + " → " + number(*rounded));
        break;
      }
      case LineRole::DiscountText:
        if (discountPartlyRead(raw)) {
          // A zero numeric fallback is used here, so the finding shows just the two numbers taken
          // from the text, joined by " e ".
          const importer::Discounts read = importer::SplitDiscount(raw, 0.0);
          findings.count(FindingKind::DiscountPartlyRead, section.name,
                         field + " \"" + raw + "\" → " + number(read.first) + " e " + number(read.second));
        }
        break;
      case LineRole::EntryDocumentNumber:
        // Any text that EntryDocumentNumber replaces counts as a missing document number. It is
        // keyed by the record alone.
        if (importer::EntryDocumentNumber(raw) != raw)
          findings.count(FindingKind::EmptyDocumentNumber, section.name, key);
        break;
      case LineRole::EntryDocumentDate: {
        // A document date that parses is kept as it is. Only an unreadable one is replaced by a
        // parseable registration date, found as the line whose target is the registration-date
        // column.
        if (rules::dateOrNull(raw)) break;
        for (std::size_t r = 0; r < section.lines.size() && r < record.lines.size(); ++r) {
          if (section.lines[r].targetColumn == importer::kEntryRegistrationDateColumn &&
              rules::dateOrNull(record.lines[r]))
            findings.count(FindingKind::DocumentDateFilled, section.name, key + " → " + record.lines[r]);
        }
        break;
      }
      default: break;
    }
  }
}

}  // namespace migration_check
