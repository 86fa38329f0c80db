// The rows of the seven document kinds: one layout, one writer for all of them.
//
// Each query joins the row to its header and the header to CliFor, so exactly the rows
// of the exported headers go out: a row whose header is missing, or whose header's
// customer is missing, would point at a document the importer never sees.
#include "extractor/core/generic_section_writer.h"

namespace extractor::sections {

void register_document_rows(SectionWriterRegistry& registry) {
  for (const char* section : {"RigheFattAcc", "RigheFatture", "RigheBolle", "RigheOrdCli", "RighePreventivi",
                              "RigheDocGen1", "RigheOrdForn"}) {
    registry.add(section, extractor::genericSectionWriter(section));
  }
}

}  // namespace extractor::sections
