// Which legacy folder an export file was written from. The extractor's window lets the
// user change the folder its settings propose, so the importer, which reconciles the
// Kaltro databases with the archives after the import, cannot take the folder from the
// settings: the window leaves it beside the export file, in "<export file>.origine"
// (one line, UTF-8), and the importer takes it from there and removes the file.
#pragma once

#include <optional>
#include <string>

namespace extractor {

// The side file's path for an export file (or multi-company index) at exportPath.
std::string exportOriginPath(const std::string& exportPath);

// Writes the folder beside the export file. Returns false when it cannot: the importer
// then falls back to the settings' folder, so an export is never failed for it.
bool writeExportOrigin(const std::string& exportPath, const std::string& legacyFolder);

// The folder left beside the export file, and the side file removed; unset when there
// is none (or it is not a small regular file).
std::optional<std::string> takeExportOrigin(const std::string& exportPath);

}  // namespace extractor
