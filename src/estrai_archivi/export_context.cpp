#include "estrai_archivi/export_context.h"

#include "estrai_archivi/value_text.h"
#include "exportfile/export_format.h"
#include "platform/ui_port.h"

namespace estrai {

ExportContext::ExportContext(legacy_archive::Archive& archive, exportfile::ExportWriter& writer, platform::UiPort& ui,
                             long total)
    : archive_(archive), writer_(&writer), ui_(ui), total_(total) {}

ExportContext::ExportContext(legacy_archive::Archive& archive, ValueTap& tap, platform::UiPort& ui, long total)
    : archive_(archive), tap_(&tap), ui_(ui), total_(total) {}

void ExportContext::openSection(const exportfile::catalogue::SectionSpec& section, long count) {
  if (tap_ != nullptr) {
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

std::string recordKey(const exportfile::catalogue::SectionSpec& section, legacy_archive::Snapshot& row) {
  std::string key;
  for (const exportfile::catalogue::ValueLine& line : section.lines) {
    if (!line.key) continue;
    if (!key.empty()) key += "/";
    key += displayText(row.field(line.archiveField));
  }
  return key;
}

// True when one of the memo's lines is the end-of-memo marker itself.
bool holdsEndOfMemoLine(const exportfile::LegacyValue& value) {
  if (value.type != exportfile::LegacyType::Text && value.type != exportfile::LegacyType::Memo) return false;
  const std::string& text = value.text;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::size_t stop = end;
    if (stop > start && text[stop - 1] == '\r') --stop;
    if (text.compare(start, stop - start, exportfile::kEndOfMemoMarker) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

void ExportContext::writeValueLine(const exportfile::catalogue::SectionSpec& section,
                                   const exportfile::catalogue::ValueLine& line, const exportfile::LegacyValue& value,
                                   legacy_archive::Snapshot& row) {
  namespace catalogue = exportfile::catalogue;
  if (tap_ != nullptr) {
    const std::size_t at = static_cast<std::size_t>(&line - section.lines.data());
    const bool dropped =
        line.writeAs == catalogue::WriteAs::ReferenceOrNull && !value.isNull() && !paymentConditionIds_.contains(value);
    record_[at] = dropped ? exportfile::LegacyValue::null() : value;
    if (at + 1 == section.lines.size()) tap_->record(section, record_);
    return;
  }
  exportfile::ExportWriter& writer = *writer_;
  const long replacedBefore = writer.replacedCharacters();
  bool dropped = false;
  bool endsEarly = false;
  switch (line.writeAs) {
    case catalogue::WriteAs::Value: writer.writeValue(value, false); break;
    case catalogue::WriteAs::Memo:
      endsEarly = observer_ && holdsEndOfMemoLine(value);
      writer.writeValue(value, true);
      break;
    case catalogue::WriteAs::ReferenceOrNull:
      dropped = !value.isNull() && !paymentConditionIds_.contains(value);
      writer.writeReferenceOrNull(value, paymentConditionIds_);
      break;
  }
  if (!observer_) return;
  const long replaced = writer.replacedCharacters() - replacedBefore;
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
    ui_.statusText("Avanzamento: " + std::to_string(written_) + "/" + std::to_string(total_));
  }
}

}  // namespace estrai
