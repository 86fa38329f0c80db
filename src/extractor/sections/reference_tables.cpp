// The eight reference tables at the start of the file: appearance of goods, banks,
// transport reasons, payment conditions, VAT codes, producers, carriers, cost centres.
// Nothing beyond the catalogue: CondPag's id list is filled by the generic writer
// through the line marked CondPagId.
#include "extractor/core/generic_section_writer.h"

namespace extractor::sections {

void register_reference_tables(SectionWriterRegistry& registry) {
  for (const char* section : {"TabellaAspettoBeni", "BancheAppoggio", "TabellaCausaliTrasporto", "CondPag",
                              "TabellaIVA", "TabellaProduttori", "TabellaVettori", "TabellaCDC"}) {
    registry.add(section, extractor::genericSectionWriter(section));
  }
}

}  // namespace extractor::sections
