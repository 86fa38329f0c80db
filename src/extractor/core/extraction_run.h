// The extractor's "Procedi" without its window: folder and archive checks, pre-checks,
// then the single-company or multi-company export. Shared by the window EstraiArchiviC
// and by "migra_dunvex export".
#pragma once

#include <string>

#include "extractor/core/export_driver.h"

namespace platform {
class UiPort;
}

namespace extractor {

struct ExtractionRequest {
  std::string folder;      // legacy installation folder (a trailing separator is added)
  std::string outputPath;  // export file, or index file in multi-company mode
  bool multiCompanyRequest = false;
  ExportOptions options;
};

enum class ExtractionOutcome {
  Exported,        // the output file is complete
  FolderMissing,   // "La cartella specificata non esiste"
  NoArchive,       // "La cartella specificata non contiene un archivio di Dunvex contabilità"
  PrecheckFailed,  // the report went to UiPort::precheckReport; nothing written
};

// The warning a front end shows for an outcome that stops the run ("" for the others).
std::string outcomeMessage(ExtractionOutcome outcome);

// Runs "Procedi". Whatever the outcome, the output path holds either what it held before
// or, after Exported, the complete new file. ExtractionRefused (the warning to show),
// TemporaryFileError and unexpected errors (see extraction_error.h for the message)
// propagate. Before anything is opened for writing, an output path that is one of the
// archives of the run is refused.
ExtractionOutcome runExtraction(const ExtractionRequest& request, platform::UiPort& ui);

}  // namespace extractor
