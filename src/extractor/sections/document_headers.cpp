// The seven document headers: accompanying invoices, invoices, delivery notes,
// customer orders, quotes, generic documents and supplier orders.
//
// Nothing beyond the catalogue. Each query joins CliFor, so a header whose customer or
// supplier is gone from the archive stays behind (and its rows with it, see
// document_rows.cpp); idCondPag goes out only when CondPag delivered that condition.
#include "extractor/core/generic_section_writer.h"

namespace extractor::sections {

void register_document_headers(SectionWriterRegistry& registry) {
  for (const char* section : {"TestataFattAcc", "TestataFatture", "TestataBolle", "TestataOrdCli",
                              "TestataPreventivi", "TestataDocGen1", "TestataOrdForn"}) {
    registry.add(section, extractor::genericSectionWriter(section));
  }
}

}  // namespace extractor::sections
