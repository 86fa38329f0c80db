/*
 * Turns a catalogue value line and an input into the StoredValue its import rule gives, so the
 * importer, the pre-flight check and the reconciliation share one switch. applyRule is a template
 * over two input adapters. LineInput hands the raw line to both number() and text(). ArchiveInput
 * hands over the LegacyValue for numbers and dates, and its line text for texts. Overload
 * resolution in the rule functions then picks the reading that fits the input.
 */
#include "exportfile/stored_value.h"

#include <optional>
#include <utility>

#include "exportfile/value_rules.h"

namespace exportfile {
namespace rules {

namespace {

using catalogue::ImportRule;
using catalogue::LineRole;
using catalogue::ValueLine;
using catalogue::WriteAs;

// A line as read: the rules read numbers and texts from the line itself.
struct LineInput {
  std::string_view line;
  std::string_view number() const { return line; }
  std::string_view text() const { return line; }
};

// An archive value: numbers and dates from the value, texts from its line text.
struct ArchiveInput {
  // A reference to the caller's value, so an ArchiveInput must not outlive it; storedValue builds
  // one as a temporary for a single call.
  const LegacyValue& value;
  // Set from the line's writeAs, so the text rules see the memo form the writer would put in the
  // file.
  bool memo;
  const LegacyValue& number() const { return value; }
  std::string text() const { return lineText(value, memo); }
};

StoredValue ofInteger(std::optional<std::int32_t> n) {
  // Starting from a default StoredValue makes an absent optional come out as Unset, which leaves
  // the column unassigned.
  StoredValue v;
  if (n) {
    v.kind = StoredValue::Kind::Integer;
    v.integer = *n;
  }
  return v;
}

StoredValue ofNumber(std::optional<double> n) {
  StoredValue v;
  if (n) {
    v.kind = StoredValue::Kind::Number;
    v.number = *n;
  }
  return v;
}

StoredValue ofDate(std::optional<Date> d) {
  StoredValue v;
  if (d) {
    v.kind = StoredValue::Kind::Date;
    v.date = *d;
  }
  return v;
}

StoredValue ofText(std::optional<std::string> t) {
  StoredValue v;
  if (t) {
    v.kind = StoredValue::Kind::Text;
    v.text = std::move(*t);
  }
  return v;
}

StoredValue ofFlag(bool flag) {
  StoredValue v;
  v.kind = StoredValue::Kind::Flag;
  v.flag = flag;
  return v;
}

std::string cutMemo(const ValueLine& line, std::string_view memo) {
  // A memoMaxChars of 0 keeps the memo whole; a limit counts characters, not bytes.
  return line.memoMaxChars != 0 ? truncateCharacters(memo, line.memoMaxChars) : std::string(memo);
}

// The one reading of the rules; the overloads of import_rules.h and value_rules.h give
// each input its own reading of a number.
template <typename Input>
StoredValue applyRule(const ValueLine& line, const Input& input) {
  switch (line.rule) {
    case ImportRule::Integer: return ofInteger(integer(input.number()));
    case ImportRule::IntegerOrNull: return ofInteger(integerOrNull(input.number()));
    case ImportRule::IntegerOrZero: return ofInteger(integerOrZero(input.number()));
    case ImportRule::NumberOrZero: return ofNumber(numberOrZero(input.number()));
    case ImportRule::NumberOrNull: return ofNumber(numberOrNull(input.number()));
    case ImportRule::DateOrNull: return ofDate(dateOrNull(input.number()));
    case ImportRule::Text: return ofText(text(input.text()));
    case ImportRule::TextOrNull: return ofText(textOrNull(input.text()));
    case ImportRule::TrimmedTextOrNull: return ofText(trimmedTextOrNull(input.text()));
    case ImportRule::Memo: return ofText(cutMemo(line, input.text()));
    case ImportRule::FlagS: return ofFlag(flagS(input.text()));
    case ImportRule::FlagT: return ofFlag(flagT(input.text()));
    case ImportRule::Discard:
    // Discard and Special fall through to a default StoredValue of kind Unset, so the generic
    // import assigns nothing and only a hook can act on the line.
    case ImportRule::Special: break;
  }
  return {};
}

}  // namespace

bool readsMemo(const ValueLine& line) { return line.rule == ImportRule::Memo; }

// A Special line reaches the hook even with role None, and a line with a role reaches it whatever
// its rule.
bool reachesHook(const ValueLine& line) { return line.role != LineRole::None || line.rule == ImportRule::Special; }

bool leavesUnsetWhenEmpty(ImportRule rule) {
  switch (rule) {
    case ImportRule::IntegerOrNull:
    case ImportRule::NumberOrNull:
    case ImportRule::DateOrNull:
    case ImportRule::TextOrNull:
    // Only the five "or NULL" rules answer true; Integer, the Zero rules, Text, Memo, the flags,
    // Discard and Special answer false.
    case ImportRule::TrimmedTextOrNull: return true;
    default: return false;
  }
}

StoredValue storedValue(const ValueLine& line, std::string_view raw) { return applyRule(line, LineInput{raw}); }

StoredValue storedValue(const ValueLine& line, const LegacyValue& value) {
  return applyRule(line, ArchiveInput{value, line.writeAs == WriteAs::Memo});
}

bool cutsMemo(const ValueLine& line, std::string_view memo) {
  // Sizes are compared in bytes: a cut drops at least one character and so at least one byte, so a
  // changed size means the memo was shortened.
  return line.rule == ImportRule::Memo && line.memoMaxChars != 0 &&
         truncateCharacters(memo, line.memoMaxChars).size() != memo.size();
}

bool storableNumber(const ValueLine& line, std::string_view raw) {
  // The integer test comes first, so a line that both catalogue tests accept is checked as a
  // 32-bit integer.
  if (catalogue::readsAsInteger(line)) return integerFits(raw);
  if (catalogue::readsAsNumber(line)) return numberFits(raw);
  return true;
}

}  // namespace rules
}  // namespace exportfile
