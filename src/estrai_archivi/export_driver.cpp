/*
 * Turns one legacy archive into an export file. exportArchive opens the archive and hands it to
 * writeExport. writeExport writes the total record count and the department flag, then each
 * catalogue section through its registered writer, all sharing one ExportContext. Any failure
 * removes the output file and rethrows the error. The busy pointer stays on for the whole call and
 * is cleared on every exit.
 */
#include "estrai_archivi/export_driver.h"

#include <cstdio>
#include <fstream>

#include "estrai_archivi/archive/archive.h"
#include "estrai_archivi/department_question.h"
#include "estrai_archivi/export_context.h"
#include "estrai_archivi/extraction_error.h"
#include "estrai_archivi/section_writer_registry.h"
#include "exportfile/export_writer.h"
#include "exportfile/section_catalogue.h"
#include "platform/ui_port.h"

namespace estrai {

const std::vector<std::string>& countedTables() { return exportfile::catalogue::totalCountTables(); }

long totalRecordCount(legacy_archive::Archive& archive) {
  long total = 0;
  for (const std::string& table : countedTables()) {
    auto recordset = archive.openTable(table);
    // Each counted table is opened only to read its record count and is closed straight after.
    total += recordset->recordCount();
    recordset->close();
  }
  return total;
}

namespace {

// Ends the busy pointer however the export ends.
class BusyPointer {
 public:
  explicit BusyPointer(platform::UiPort& ui) : ui_(ui) { ui_.busy(true); }
  ~BusyPointer() { ui_.busy(false); }

 private:
  platform::UiPort& ui_;
};

}  // namespace

ExportDriver::ExportDriver(platform::UiPort& ui, ExportOptions options)
    : ExportDriver(ui, options, sectionWriters()) {}

ExportDriver::ExportDriver(platform::UiPort& ui, ExportOptions options, const SectionWriterRegistry& writers)
    : ui_(ui), options_(options), writers_(writers) {}

void ExportDriver::exportArchive(const std::string& archivePath, const std::string& outputPath) {
  // Declared before the try, so busy(false) runs even when the error is rethrown.
  BusyPointer busy(ui_);
  try {
    auto archive = legacy_archive::Archive::open(archivePath);
    writeExport(*archive, outputPath);
    archive->close();
  } catch (...) {
    // The caller (the importer) takes an existing file as a finished export.
    std::remove(outputPath.c_str());
    throw;
  }
}

void ExportDriver::writeExport(legacy_archive::Archive& archive, const std::string& outputPath) {
  std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
  if (!out) throw ExtractionError(ExtractionError::kFileAccess, "Impossibile creare il file " + outputPath);
  try {
    // A full disk must not pass for a complete file.
    out.exceptions(std::ios::badbit | std::ios::failbit);
    exportfile::ExportWriter writer(out);

    // The total must be known before any section is written, because it is the file's first line.
    const long total = totalRecordCount(archive);
    writer.printCount(total);
    writer.printLine(departmentFlag(archive, options_.retailSalesModule, ui_));

    ExportContext context(archive, writer, ui_, total);
    for (const exportfile::catalogue::SectionSpec& section : exportfile::catalogue::sections()) {
      const SectionWriter* write = writers_.find(section.name);
      // Sections follow catalogue order, and the first one without a writer ends the loop.
      if (write == nullptr) break;
      (*write)(context);
    }
    out.close();
    // Told only after the close, which can throw under these exception bits, has succeeded.
    if (options_.fileWritten) options_.fileWritten(outputPath, writer.replacedCharacters());
  } catch (...) {
    // Exceptions are turned off so this close cannot throw over the error being rethrown.
    out.exceptions(std::ios::goodbit);
    out.close();
    throw;
  }
}

}  // namespace estrai
