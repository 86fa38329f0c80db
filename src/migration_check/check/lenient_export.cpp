/*
 * Exports a legacy company archive with the standard section writers, except that the CondPag
 * section gets a writer that keeps going when a payment-condition id cannot be recorded. Each
 * CondPag record is written, and its id then goes into the context's registry, which starts empty.
 * An id the registry refuses leaves its record in the file but out of the registry.
 */
#include "migration_check/check/lenient_export.h"

#include <stdexcept>

#include "extractor/core/export_context.h"
#include "extractor/core/generic_section_writer.h"
#include "extractor/core/section_writer_registry.h"

namespace migration_check {

namespace {

namespace catalogue = exportfile::catalogue;

void writeLenientPaymentConditions(extractor::ExportContext& context) {
  const catalogue::SectionSpec& section = *catalogue::findSection("CondPag");
  const catalogue::ValueLine& idLine = section.lines[section.lineWithRole(catalogue::LineRole::CondPagId)];
  auto rows = extractor::beginSection(context, section);
  context.paymentConditionIds().clear();
  for (; !rows->eof(); rows->moveNext()) {
    extractor::writeRecordLines(context, section, *rows);
    // The record's lines are already written, so the swallowed exception only keeps this id out of
    // the registry.
    try {
      context.paymentConditionIds().add(rows->field(idLine.archiveField));
    } catch (const std::exception&) {
      // Listed by the check already; references to it go out empty.
    }
    context.recordWritten();
  }
  rows->close();
}

}  // namespace

void exportPastPaymentConditions(const LegacyCompany& company, const std::string& outputPath,
                                 bool departmentFromLocation, platform::UiPort& ui,
                                 std::function<void(const extractor::WrittenChange&)> valueChanged,
                                 SectionsWritten sectionsWritten,
                                 std::shared_ptr<platform::GrowingFile> growingOutput) {
  // A local registry from sectionWriters(), with the lenient CondPag writer registered on it.
  extractor::SectionWriterRegistry writers = extractor::sectionWriters();
  writers.add("CondPag", writeLenientPaymentConditions);
  extractor::ExportOptions options;
  options.retailSalesModule = departmentFromLocation;
  options.valueChanged = std::move(valueChanged);
  options.sectionsWritten = std::move(sectionsWritten);
  options.growingOutput = std::move(growingOutput);
  // Memo marker lines are let through rather than refused.
  options.refuseMemoMarkerLines = false;
  extractor::ExportDriver(ui, options, writers).exportArchive(company.archivePath, outputPath);
}

}  // namespace migration_check
