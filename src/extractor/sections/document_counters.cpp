// The legacy numbering counters, every row as stored. The importer drops the delivery-
// note and invoice counters and rebuilds them from the documents it imported, so they
// travel here only to keep the section a plain copy of the table.
#include "extractor/core/generic_section_writer.h"

namespace extractor::sections {

void register_document_counters(SectionWriterRegistry& registry) {
  registry.add("ProgrDocumenti", extractor::genericSectionWriter("ProgrDocumenti"));
}

}  // namespace extractor::sections
