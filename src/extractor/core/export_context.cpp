/*
 * Sends each exported value either to the export writer or, in tap mode, into a record for each
 * section that is handed to a ValueTap; the constructor chosen sets exactly one of writer_ and
 * tap_. In writer mode it also collects memos holding end-of-memo marker lines. When an observer
 * is set, it reports each value line whose stored result differs from the archive value.
 * openSection must run before a section's value lines so the tap's record has one slot per
 * catalogue line, and recordWritten drives the progress text.
 */
#include "extractor/core/export_context.h"

#include <cctype>
#include <cstdio>

#include "extractor/core/value_text.h"
#include "exportfile/export_format.h"
#include "exportfile/export_writer.h"
#include "platform/ui_port.h"

namespace extractor {

ExportContext::ExportContext(legacy_archive::Archive& archive, exportfile::ExportWriter& writer, platform::UiPort& ui,
                             long total)
    : archive_(archive), writer_(&writer), ui_(ui), total_(total) {}

ExportContext::ExportContext(legacy_archive::Archive& archive, ValueTap& tap, platform::UiPort& ui, long total)
    : archive_(archive), tap_(&tap), ui_(ui), total_(total) {}

void ExportContext::openSection(const exportfile::catalogue::SectionSpec& section, long count) {
  if (tap_ != nullptr) {
    // Resets the record to one Null per catalogue line so that no value from the previous
    // section's record carries over.
    record_.assign(section.lines.size(), exportfile::LegacyValue::null());
    tap_->beginSection(section, count);
    return;
  }
  writer_->printLine(section.name);
  writer_->printCount(count);
}

void ExportContext::closeSection(const exportfile::catalogue::SectionSpec& section) {
  if (tap_ != nullptr) tap_->endSection(section);
}

namespace {

// Joins the display text of each key line's field with "/", giving "12/3" for two key lines and
// empty text when the section has no key line.
std::string recordKey(const exportfile::catalogue::SectionSpec& section, legacy_archive::Snapshot& row) {
  std::string key;
  for (const exportfile::catalogue::ValueLine& line : section.lines) {
    if (!line.key) continue;
    if (!key.empty()) key += "/";
    key += displayText(row.field(line.archiveField));
  }
  return key;
}

// Control characters the text encoding drops (every code below 32 but tab).
long controlCharacters(const exportfile::LegacyValue& value) {
  if (value.type != exportfile::LegacyType::Text && value.type != exportfile::LegacyType::Memo) return 0;
  long count = 0;
  // CR and LF count as well, so a Value line holding "a\r\nb" reports 2.
  for (const char c : value.text) count += static_cast<unsigned char>(c) < 32 && c != '\t';
  return count;
}

// A flag the rule "S" reads as No although it does not plainly say no.
bool flagReadAsNo(const exportfile::LegacyValue& value) {
  // Null is not reported. Blanks and tabs are dropped and letters upper-cased before matching, so
  // " no " and "False" count as plainly no. Only an exact "S" is yes, so "s", "si" or "Y" are
  // reported.
  if (value.isNull()) return false;
  const std::string written = exportfile::encodeValue(value, false);
  if (written == "S") return false;
  std::string word;
  for (const char c : written) {
    if (c != ' ' && c != '\t') word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  for (const char* no : {"", "N", "NO", "F", "FALSE", "0"}) {
    if (word == no) return false;
  }
  return true;
}

}  // namespace

void ExportContext::writeValueLine(const exportfile::catalogue::SectionSpec& section,
                                   const exportfile::catalogue::ValueLine& line, const exportfile::LegacyValue& value,
                                   legacy_archive::Snapshot& row) {
  namespace catalogue = exportfile::catalogue;
  if (tap_ != nullptr) {
    // The index comes from the line's address, so line must be an element of section.lines itself.
    // The record goes to the tap when the last catalogue line arrives, so the earlier lines must
    // already be stored by then.
    const std::size_t at = static_cast<std::size_t>(&line - section.lines.data());
    const bool dropped =
        line.writeAs == catalogue::WriteAs::ReferenceOrNull && !value.isNull() && !paymentConditionIds_.contains(value);
    record_[at] = dropped ? exportfile::LegacyValue::null() : value;
    if (at + 1 == section.lines.size()) tap_->record(section, record_);
    return;
  }
  exportfile::ExportWriter& writer = *writer_;
  // The counter is read before the write so that only this line's replaced characters are
  // reported.
  const long replacedBefore = writer.replacedCharacters();
  bool dropped = false;
  bool endsEarly = false;
  switch (line.writeAs) {
    case catalogue::WriteAs::Value: writer.writeValue(value, false); break;
    case catalogue::WriteAs::Memo:
      // Only a text is written as it is, line breaks and all (other types are one line).
      if ((value.type == exportfile::LegacyType::Text || value.type == exportfile::LegacyType::Memo) &&
          exportfile::memoHoldsEndOfMemoLine(value.text)) {
        // The file cannot carry it: the export refuses the archive at its end (see
        // ExportOptions::refuseMemoMarkerLines). Left out here, the marker lines do not
        // shift the rest of the file for whoever reads it before then.
        endsEarly = true;
        exportfile::LegacyValue kept = value;
        kept.text = exportfile::withoutEndOfMemoLines(value.text);
        writer.writeValue(kept, true);
      } else {
        writer.writeValue(value, true);
      }
      break;
    case catalogue::WriteAs::ReferenceOrNull:
      dropped = !value.isNull() && !paymentConditionIds_.contains(value);
      writer.writeReferenceOrNull(value, paymentConditionIds_);
      break;
  }
  // The marker memo is recorded whether or not an observer listens, because memosWithMarker is
  // read apart from the observer.
  if (endsEarly) {
    WrittenChange memo;
    memo.kind = WrittenChange::Kind::MemoHoldsEndMarker;
    memo.section = section.name;
    memo.field = line.archiveField;
    memo.key = recordKey(section, row);
    memo.count = 1;
    memosWithMarker_.push_back(memo);
  }
  // Everything below only reports changes, and is skipped when nobody listens.
  if (!observer_) return;
  const long replaced = writer.replacedCharacters() - replacedBefore;
  const auto tell = [&](WrittenChange::Kind kind, std::string shown, long count) {
    tellChange(section, line, row, kind, std::move(shown), count);
  };
  if (replaced != 0) tell(WrittenChange::Kind::CharactersReplaced, "", replaced);
  if (dropped) tell(WrittenChange::Kind::PaymentConditionDropped, displayText(value), 1);
  if (endsEarly) tell(WrittenChange::Kind::MemoHoldsEndMarker, "", 1);
  tellRuleChanges(section, line, value, row);
}

void ExportContext::tellChange(const exportfile::catalogue::SectionSpec& section,
                               const exportfile::catalogue::ValueLine& line, legacy_archive::Snapshot& row,
                               WrittenChange::Kind kind, std::string shown, long count) {
  WrittenChange change;
  change.kind = kind;
  change.section = section.name;
  change.field = line.archiveField;
  change.key = recordKey(section, row);
  change.value = std::move(shown);
  change.count = count;
  observer_(change);
}

void ExportContext::tellRuleChanges(const exportfile::catalogue::SectionSpec& section,
                                    const exportfile::catalogue::ValueLine& line, const exportfile::LegacyValue& value,
                                    legacy_archive::Snapshot& row) {
  namespace catalogue = exportfile::catalogue;
  const auto tell = [&](WrittenChange::Kind kind, std::string shown, long count) {
    tellChange(section, line, row, kind, std::move(shown), count);
  };
  if (line.writeAs == catalogue::WriteAs::Value) {
    if (const long removed = controlCharacters(value)) tell(WrittenChange::Kind::ControlCharactersRemoved, "", removed);
    // Any nonzero hour, minute or second is reported as the short date followed by the time, such
    // as " 14:05:00".
    if (value.type == exportfile::LegacyType::DateTime &&
        (value.date.hour != 0 || value.date.minute != 0 || value.date.second != 0)) {
      char time[16];
      std::snprintf(time, sizeof time, " %02d:%02d:%02d", value.date.hour, value.date.minute, value.date.second);
      tell(WrittenChange::Kind::TimeOfDayDropped, shortDate(value) + time, 1);
    }
  }
  if (line.rule == catalogue::ImportRule::FlagS && flagReadAsNo(value))
    tell(WrittenChange::Kind::FlagReadAsNo, displayText(value), 1);
  // A Null key or row id under an Integer or Text rule is reported with the value the import
  // stores, "0" or "''".
  const bool keyLine = line.key || line.role == catalogue::LineRole::RowId;
  if (keyLine && value.isNull() &&
      (line.rule == catalogue::ImportRule::Integer || line.rule == catalogue::ImportRule::Text))
    tell(WrittenChange::Kind::NullKeyStored, line.rule == catalogue::ImportRule::Text ? "''" : "0", 1);
}

void ExportContext::recordWritten() {
  ++written_;
  // Only every 100th record refreshes the text, such as "Avanzamento: 200/1500"; records after the
  // last multiple of 100 leave it unchanged.
  if (written_ % kProgressStep == 0) {
    ui_.statusText("Avanzamento: " + std::to_string(written_) + "/" + std::to_string(total_));
  }
}

}  // namespace extractor
