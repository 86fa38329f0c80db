/*
 * Writes a record's value lines on behalf of the section writers and reports where the file
 * differs from the archive. writeValueLine chooses the write mode from the catalogue line. It
 * measures the writer's replaced-character counter around the write and tells the observer of
 * replaced characters, dropped payment conditions and memos holding end-of-memo lines. Such memos
 * are also kept in memosWithMarker_ whether or not an observer is set. recordWritten counts the
 * records and sends a progress text every kProgressStep records.
 */
#include "estrai_archivi/export_context.h"

#include "estrai_archivi/value_text.h"
#include "exportfile/export_format.h"
#include "platform/ui_port.h"

namespace estrai {

ExportContext::ExportContext(legacy_archive::Archive& archive, exportfile::ExportWriter& writer,
                             platform::UiPort& ui, long total)
    : archive_(archive), writer_(writer), ui_(ui), total_(total) {}

namespace {

// Joins the display text of the section's key fields with "/", in catalogue order; a section with
// no key line gives "".
std::string recordKey(const exportfile::catalogue::SectionSpec& section, legacy_archive::Snapshot& row) {
  std::string key;
  for (const exportfile::catalogue::ValueLine& line : section.lines) {
    if (!line.key) continue;
    if (!key.empty()) key += "/";
    key += displayText(row.field(line.archiveField));
  }
  return key;
}

}  // namespace

void ExportContext::writeValueLine(const exportfile::catalogue::SectionSpec& section,
                                   const exportfile::catalogue::ValueLine& line, const exportfile::LegacyValue& value,
                                   legacy_archive::Snapshot& row) {
  namespace catalogue = exportfile::catalogue;
  // The counter runs over the whole file, so the difference after the write is what this one value
  // replaced.
  const long replacedBefore = writer_.replacedCharacters();
  bool dropped = false;
  bool endsEarly = false;
  switch (line.writeAs) {
    case catalogue::WriteAs::Value: writer_.writeValue(value, false); break;
    case catalogue::WriteAs::Memo:
      // Only a text is written as it is, line breaks and all (other types are one line).
      if ((value.type == exportfile::LegacyType::Text || value.type == exportfile::LegacyType::Memo) &&
          exportfile::memoHoldsEndOfMemoLine(value.text)) {
        // The file cannot carry it: the export refuses the archive at its end (see
        // ExportOptions::refuseMemoMarkerLines). Left out here, the marker lines do not
        // shift the rest of the file for whoever reads it before then.
        endsEarly = true;
        // A copy is written, so the caller's value keeps its marker lines.
        exportfile::LegacyValue kept = value;
        kept.text = exportfile::withoutEndOfMemoLines(value.text);
        writer_.writeValue(kept, true);
      } else {
        writer_.writeValue(value, true);
      }
      break;
    case catalogue::WriteAs::ReferenceOrNull:
      // Decided before the write: a non-null id missing from paymentConditionIds_ counts as
      // dropped, and a null never does.
      dropped = !value.isNull() && !paymentConditionIds_.contains(value);
      writer_.writeReferenceOrNull(value, paymentConditionIds_);
      break;
  }
  if (endsEarly) {
    // Kept before the observer check, so the list is complete even when no observer is set.
    WrittenChange memo;
    memo.kind = WrittenChange::Kind::MemoHoldsEndMarker;
    memo.section = section.name;
    memo.field = line.archiveField;
    memo.key = recordKey(section, row);
    memo.count = 1;
    memosWithMarker_.push_back(memo);
  }
  // Without an observer there is nothing more to tell, and the record key is never built.
  if (!observer_) return;
  const long replaced = writer_.replacedCharacters() - replacedBefore;
  const auto tell = [&](WrittenChange::Kind kind, std::string shown, long count) {
    WrittenChange change;
    change.kind = kind;
    change.section = section.name;
    change.field = line.archiveField;
    change.key = recordKey(section, row);
    change.value = std::move(shown);
    change.count = count;
    observer_(change);
  };
  if (replaced != 0) tell(WrittenChange::Kind::CharactersReplaced, "", replaced);
  if (dropped) tell(WrittenChange::Kind::PaymentConditionDropped, displayText(value), 1);
  if (endsEarly) tell(WrittenChange::Kind::MemoHoldsEndMarker, "", 1);
}

void ExportContext::recordWritten() {
  ++written_;
  if (written_ % kProgressStep == 0) {
    // For example, 300 written of 1200 sends "Avanzamento: 300/1200", the form the terminal's
    // statusText parses.
    ui_.statusText("Avanzamento: " + std::to_string(written_) + "/" + std::to_string(total_));
  }
}

}  // namespace estrai
