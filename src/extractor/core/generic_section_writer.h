// The one procedure by which a section goes from the legacy archive into the export
// file, driven by the section's entry in the catalogue:
//
//   1. open the section's query as a snapshot; when it has rows, move to the last and
//      back to the first, so that the record count is exact;
//   2. write the section name and the count line;
//   3. for every row, one value line per catalogue line (the encoding of the value's
//      type, the memo form, or a payment-condition reference), then the progress step;
//   4. close the snapshot.
//
// A section with a line of role CondPagId (CondPag) refills the file's
// payment-condition id list: emptied before the first row, one id added per row.
// Sections with more to do pass a row hook, or write their own writer on top of
// writeRecordLines.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "extractor/core/section_writer_registry.h"
#include "exportfile/section_catalogue.h"

namespace legacy_archive {
class Snapshot;
}

namespace extractor {

class ExportContext;

// Runs after a row's value lines were written, before the progress step.
using RowHook = std::function<void(ExportContext& context, legacy_archive::Snapshot& row)>;

void writeSection(ExportContext& context, const exportfile::catalogue::SectionSpec& section,
                  const RowHook& afterRow = {});

// Opens the section's query, writes the section name and the exact count line (moving to
// the last row and back first, so that the snapshot counts every row), and returns the
// rows positioned on the first one. For writers that write every row themselves.
std::unique_ptr<legacy_archive::Snapshot> beginSection(ExportContext& context,
                                                       const exportfile::catalogue::SectionSpec& section);

// The value lines of the current row, in catalogue order.
void writeRecordLines(ExportContext& context, const exportfile::catalogue::SectionSpec& section,
                      legacy_archive::Snapshot& row);

// A registrable writer for the catalogue section of that name (which must exist).
SectionWriter genericSectionWriter(const std::string& sectionName, RowHook afterRow = {});

}  // namespace extractor
