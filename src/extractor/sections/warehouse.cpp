// Items, their barcodes, stock movements, supplier links and bills of materials.
//
// All five are catalogue sections. The joins of the movement and supplier-link queries
// leave out rows whose item (or supplier) is missing; bills of materials travel as
// stored. Items write Note as a memo. BarcodeMagazzino takes its rows from the items
// themselves (one per item with a barcode); an archive where no item has one gives the
// count line 0 and no record.
#include "extractor/core/generic_section_writer.h"

namespace extractor::sections {

void register_warehouse(SectionWriterRegistry& registry) {
  for (const char* section :
       {"Magazzino", "BarcodeMagazzino", "GiornaleMagazzino", "LinkMagazzinoFornitori", "DistinteMagazzino"}) {
    registry.add(section, extractor::genericSectionWriter(section));
  }
}

}  // namespace extractor::sections
