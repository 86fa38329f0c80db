/*
 * Writes one export file from one legacy archive, or runs the same section writers against a value
 * tap. exportArchive checks the output path, opens the archive and sends writeExport's output into
 * an atomic file, which it commits before telling growingOutput, sectionsWritten and fileWritten,
 * in that order. writeExport writes the record total and the department flag first. runWriters
 * then walks the catalogue sections in order, each through its registered writer, and closes each
 * section in the context before the optional after-section step.
 */
#include "extractor/core/export_driver.h"

#include "legacy_archive/archive.h"
#include "extractor/core/department_question.h"
#include "extractor/core/export_context.h"
#include "extractor/core/extraction_error.h"
#include "extractor/core/legacy_installation.h"
#include "extractor/core/prechecks.h"
#include "extractor/core/section_writer_registry.h"
#include "exportfile/export_writer.h"
#include "exportfile/section_catalogue.h"
#include "platform/atomic_output_file.h"
#include "platform/growing_file.h"
#include "platform/ui_port.h"

namespace extractor {

const std::vector<std::string>& countedTables() { return exportfile::catalogue::totalCountTables(); }

// Each table's recordset is closed before the next one is opened; tables counting 120 and 30 give
// 150.
long totalRecordCount(legacy_archive::Archive& archive) {
  long total = 0;
  for (const std::string& table : countedTables()) {
    auto recordset = archive.openTable(table);
    total += recordset->recordCount();
    recordset->close();
  }
  return total;
}

ExportDriver::ExportDriver(platform::UiPort& ui, ExportOptions options)
    : ExportDriver(ui, options, sectionWriters()) {}

ExportDriver::ExportDriver(platform::UiPort& ui, ExportOptions options, const SectionWriterRegistry& writers)
    : ui_(ui), options_(options), writers_(writers) {
  // Checked here so that a registry lacking a section fails before any archive or output file is
  // opened.
  writers_.requireEverySection();
}

void ExportDriver::exportArchive(const std::string& archivePath, const std::string& outputPath) {
  // A reader following the file learns of any failure below as an abandoned writing.
  struct AbandonUnlessFinished {
    platform::GrowingFile* file;
    ~AbandonUnlessFinished() {
      if (file) file->finish(false);
    }
  } abandon{options_.growingOutput.get()};
  platform::BusyScope busy(ui_);
  // Runs before the archive or the output file is opened, so nothing is opened when the output
  // path is the archive.
  refuseOutputOverArchive(outputPath, {archivePath});
  auto archive = legacy_archive::Archive::open(archivePath);
  platform::AtomicOutputFile out(outputPath);
  if (options_.growingOutput) options_.growingOutput->begin(out.newFilePath(), outputPath);
  const long replaced = writeExport(*archive, out.stream());
  out.commit();
  if (options_.growingOutput) options_.growingOutput->finish(true);
  // Runs after commit, so the callback sees the file complete at outputPath while the archive is
  // still open.
  if (options_.sectionsWritten) options_.sectionsWritten(*archive, archivePath);
  archive->close();
  if (options_.fileWritten) options_.fileWritten(outputPath, replaced);
}

long ExportDriver::writeExport(legacy_archive::Archive& archive, std::ostream& out) {
  exportfile::ExportWriter writer(out);

  // The total is needed before any section, since it is the first line of the file.
  const long total = totalRecordCount(archive);
  writer.printCount(total);
  writer.printLine(departmentFlag(archive, options_.retailSalesModule, ui_));

  ExportContext context(archive, writer, ui_, total);
  context.setChangeObserver(options_.valueChanged);
  std::function<void()> afterSection;
  if (options_.growingOutput) {
    afterSection = [&out, growing = options_.growingOutput.get()] {
      // Flushing first means the reader told by grew() finds the whole section in the file.
      out.flush();
      growing->grew();
    };
  }
  runWriters(context, afterSection);
  // Checked only after every section has run, so the report names every such memo, not just the
  // first.
  if (options_.refuseMemoMarkerLines && !context.memosWithMarker().empty())
    throw ExportPrecheckFailed(memoMarkerReport(context.memosWithMarker()));
  writer.endFile();
  return writer.replacedCharacters();
}

void ExportDriver::tapArchive(legacy_archive::Archive& archive, ValueTap& tap) {
  ExportContext context(archive, tap, ui_, totalRecordCount(archive));
  runWriters(context);
}

void ExportDriver::runWriters(ExportContext& context, const std::function<void()>& afterSection) {
  for (const exportfile::catalogue::SectionSpec& section : exportfile::catalogue::sections()) {
    const SectionWriter* write = writers_.find(section.name);
    // requireEverySection() was checked when the driver was made.
    if (write == nullptr) throw std::logic_error("Nessuna procedura di scrittura per la sezione " + section.name);
    (*write)(context);
    context.closeSection(section);
    if (afterSection) afterSection();
  }
}

}  // namespace extractor
