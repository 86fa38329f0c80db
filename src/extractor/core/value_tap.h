// What a section writer hands over before anything becomes text: per record, the value
// of every value line of the catalogue, in order, exactly as the writer chose it (a
// payment-condition reference the file's CondPag lacks as Null, the document link of a
// prima nota entry whose invoice is gone as "P_" and Null). The reconciliation reads the
// archive through it, with the same queries and row decisions as the export, and never
// through the export file's text.
//
// An ExportContext made with a tap writes nothing: it tells the tap of every section
// (name and the count line's number), every record and the end of every section.
#pragma once

#include <vector>

#include "exportfile/legacy_value.h"
#include "exportfile/section_catalogue.h"

namespace extractor {

class ValueTap {
 public:
  virtual ~ValueTap() = default;
  // The count is the one the count line would hold.
  virtual void beginSection(const exportfile::catalogue::SectionSpec& section, long count) {}
  // values[i] is the value of section.lines[i].
  virtual void record(const exportfile::catalogue::SectionSpec& section,
                      const std::vector<exportfile::LegacyValue>& values) = 0;
  virtual void endSection(const exportfile::catalogue::SectionSpec& section) {}
};

}  // namespace extractor
