// The accounting structure: fiscal years, VAT years, chart of accounts, posting models
// (headers and rows) and VAT uses. The archive rows go out as they are; everything
// these sections do beyond that (description rows per year, the shared model sequence)
// happens on the importing side.
#include "extractor/core/generic_section_writer.h"

namespace extractor::sections {

void register_accounting_structure(SectionWriterRegistry& registry) {
  for (const char* section :
       {"EserciziContabili", "EserciziIva", "PianoConti", "ModelliTestata", "ModelliRighe", "UtilizziIVA"}) {
    registry.add(section, extractor::genericSectionWriter(section));
  }
}

}  // namespace extractor::sections
