#include "estrai_archivi/export_context.h"

#include "estrai_archivi/value_text.h"
#include "platform/ui_port.h"

namespace estrai {

ExportContext::ExportContext(legacy_archive::Archive& archive, exportfile::ExportWriter& writer,
                             platform::UiPort& ui, long total)
    : archive_(archive), writer_(writer), ui_(ui), total_(total) {}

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

}  // namespace

void ExportContext::writeValueLine(const exportfile::catalogue::SectionSpec& section,
                                   const exportfile::catalogue::ValueLine& line, const exportfile::LegacyValue& value,
                                   legacy_archive::Snapshot& row) {
  namespace catalogue = exportfile::catalogue;
  const long replacedBefore = writer_.replacedCharacters();
  bool dropped = false;
  switch (line.writeAs) {
    case catalogue::WriteAs::Value: writer_.writeValue(value, false); break;
    case catalogue::WriteAs::Memo: writer_.writeValue(value, true); break;
    case catalogue::WriteAs::ReferenceOrNull:
      dropped = !value.isNull() && !paymentConditionIds_.contains(value);
      writer_.writeReferenceOrNull(value, paymentConditionIds_);
      break;
  }
  if (!observer_) return;
  const long replaced = writer_.replacedCharacters() - replacedBefore;
  if (replaced == 0 && !dropped) return;
  WrittenChange change;
  change.kind = dropped ? WrittenChange::Kind::PaymentConditionDropped : WrittenChange::Kind::CharactersReplaced;
  change.section = section.name;
  change.field = line.archiveField;
  change.key = recordKey(section, row);
  change.value = displayText(value);
  change.count = dropped ? 1 : replaced;
  observer_(change);
}

void ExportContext::recordWritten() {
  ++written_;
  if (written_ % kProgressStep == 0) {
    ui_.statusText("Avanzamento: " + std::to_string(written_) + "/" + std::to_string(total_));
  }
}

}  // namespace estrai
