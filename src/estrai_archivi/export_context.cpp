#include "estrai_archivi/export_context.h"

#include "platform/ui_port.h"

namespace estrai {

ExportContext::ExportContext(legacy_archive::Archive& archive, exportfile::ExportWriter& writer,
                             platform::UiPort& ui, long total)
    : archive_(archive), writer_(writer), ui_(ui), total_(total) {}

void ExportContext::recordWritten() {
  ++written_;
  if (written_ % kProgressStep == 0) {
    ui_.statusText("Avanzamento: " + std::to_string(written_) + "/" + std::to_string(total_));
  }
}

}  // namespace estrai
