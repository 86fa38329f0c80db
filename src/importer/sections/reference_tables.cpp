// The eight small reference tables at the head of the file (appearance of goods, banks,
// transport reasons, payment conditions, VAT codes, producers, carriers, cost centres):
// the generic procedure does all of it, CondPag's SDD constant included (its version
// gate is catalogue data).
#include "importer/core/generic_section.h"

namespace importer {
namespace sections {

void register_reference_tables(SectionRegistry& registry) {
  for (const char* section : {"TabellaAspettoBeni", "BancheAppoggio", "TabellaCausaliTrasporto", "CondPag",
                              "TabellaIVA", "TabellaProduttori", "TabellaVettori", "TabellaCDC"}) {
    RegisterGenericSection(registry, section);
  }
}

}  // namespace sections
}  // namespace importer
