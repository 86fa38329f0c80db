// The accounting structure: fiscal years, VAT years, chart of accounts, posting models
// (headers and rows) and VAT uses. The archive rows go out as they are; everything
// these sections do beyond that (description rows per year, the shared model sequence)
// happens on the importing side.
#include "estrai_archivi/generic_section_writer.h"

namespace estrai::sections {

void register_accounting_structure(SectionWriterRegistry& registry) {
  for (const char* section :
       {"EserciziContabili", "EserciziIva", "PianoConti", "ModelliTestata", "ModelliRighe", "UtilizziIVA"}) {
    registry.add(section, estrai::genericSectionWriter(section));
  }
}

}  // namespace estrai::sections
