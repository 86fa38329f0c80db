/*
 * Exports a legacy company's archive with the standard section writers, except that CondPag is
 * written by a lenient writer registered in place of the usual one. That writer writes every
 * record even when its id cannot be added to the context's payment-condition ids. The options pass
 * on the department choice and both callbacks, and turn off the refusal of memo marker lines.
 */
#include "migration_check/scan_export.h"

#include <stdexcept>

#include "estrai_archivi/export_context.h"
#include "estrai_archivi/generic_section_writer.h"
#include "estrai_archivi/section_writer_registry.h"

namespace migration_check {

namespace {

namespace catalogue = exportfile::catalogue;

void writeLenientPaymentConditions(estrai::ExportContext& context) {
  const catalogue::SectionSpec& section = *catalogue::findSection("CondPag");
  const catalogue::ValueLine& idLine = section.lines[section.lineWithRole(catalogue::LineRole::CondPagId)];
  auto rows = estrai::beginSection(context, section);
  // Cleared before the first row so that the list holds only the ids of this export.
  context.paymentConditionIds().clear();
  for (; !rows->eof(); rows->moveNext()) {
    estrai::writeRecordLines(context, section, *rows);
    try {
      // When add throws, the record's lines are already written; only its id is missing from the
      // list.
      context.paymentConditionIds().add(rows->field(idLine.archiveField));
    } catch (const std::exception&) {
      // Listed by the check already; references to it go out empty.
    }
    // Counted for every row, whether or not its id was kept.
    context.recordWritten();
  }
  rows->close();
}

}  // namespace

void exportPastPaymentConditions(const LegacyCompany& company, const std::string& outputPath,
                                 bool departmentFromLocation, platform::UiPort& ui,
                                 std::function<void(const estrai::WrittenChange&)> valueChanged,
                                 SectionsWritten sectionsWritten) {
  estrai::SectionWriterRegistry writers = estrai::sectionWriters();
  writers.add("CondPag", writeLenientPaymentConditions);
  estrai::ExportOptions options;
  options.retailSalesModule = departmentFromLocation;
  options.valueChanged = std::move(valueChanged);
  options.sectionsWritten = std::move(sectionsWritten);
  options.refuseMemoMarkerLines = false;
  estrai::ExportDriver(ui, options, writers).exportArchive(company.archivePath, outputPath);
}

}  // namespace migration_check
