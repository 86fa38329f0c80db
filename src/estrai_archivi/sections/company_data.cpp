// The company's own data and settings, the last section of the file. Every row of the
// legacy table goes out: the importer accepts exactly one and refuses the file
// otherwise, which is where a damaged archive gets noticed.
#include "estrai_archivi/generic_section_writer.h"

namespace estrai::sections {

void register_company_data(SectionWriterRegistry& registry) {
  registry.add("DatiAzienda", estrai::genericSectionWriter("DatiAzienda"));
}

}  // namespace estrai::sections
