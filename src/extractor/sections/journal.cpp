// The general journal: headers and their debit and credit rows, as stored. A header of
// kind "M" names its prima nota movement by entry and link number; the importer turns
// that pair into the movement's id, and the pre-checks have already refused an archive
// in which such a movement is missing.
#include "extractor/core/generic_section_writer.h"

namespace extractor::sections {

void register_journal(SectionWriterRegistry& registry) {
  registry.add("GiornaleTestata", extractor::genericSectionWriter("GiornaleTestata"));
  registry.add("GiornaleRighe", extractor::genericSectionWriter("GiornaleRighe"));
}

}  // namespace extractor::sections
