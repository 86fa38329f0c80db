/*
 * Writes catalogue sections in one generic way. beginSection opens the query and writes the
 * section header. writeSection then writes each row's value lines, the optional row hook and the
 * progress step. genericSectionWriter wraps this in a writer that can be registered.
 */
#include "extractor/core/generic_section_writer.h"

#include <stdexcept>

#include "legacy_archive/archive.h"
#include "extractor/core/export_context.h"

namespace extractor {

namespace catalogue = exportfile::catalogue;

void writeRecordLines(ExportContext& context, const catalogue::SectionSpec& section, legacy_archive::Snapshot& row) {
  for (const catalogue::ValueLine& line : section.lines) {
    context.writeValueLine(section, line, row.field(line.archiveField), row);
  }
}

std::unique_ptr<legacy_archive::Snapshot> beginSection(ExportContext& context, const catalogue::SectionSpec& section) {
  auto rows = context.archive().openQuery(section.legacyQuery);
  if (!rows->eof()) {
    rows->moveLast();
    rows->moveFirst();
  }
  context.openSection(section, rows->recordCount());
  return rows;
}

void writeSection(ExportContext& context, const catalogue::SectionSpec& section, const RowHook& afterRow) {
  auto rows = beginSection(context, section);

  const int idLine = section.lineWithRole(catalogue::LineRole::CondPagId);
  // Cleared only for sections that carry a CondPagId line, so other sections leave the list from
  // earlier sections intact.
  if (idLine >= 0) context.paymentConditionIds().clear();

  for (; !rows->eof(); rows->moveNext()) {
    writeRecordLines(context, section, *rows);
    // Only ids actually written may be referenced later in the file.
    if (idLine >= 0) context.paymentConditionIds().add(rows->field(section.lines[idLine].archiveField));
    if (afterRow) afterRow(context, *rows);
    context.recordWritten();
  }
  rows->close();
}

SectionWriter genericSectionWriter(const std::string& sectionName, RowHook afterRow) {
  const catalogue::SectionSpec* section = catalogue::findSection(sectionName);
  if (section == nullptr) throw std::logic_error("no catalogue section " + sectionName);
  // The section is looked up once, when the writer is made, so an unknown name fails at
  // registration rather than partway through an export; the lambda keeps a pointer into the
  // catalogue.
  return [section, afterRow = std::move(afterRow)](ExportContext& context) { writeSection(context, *section, afterRow); };
}

}  // namespace extractor
