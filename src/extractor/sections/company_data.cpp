// The company's own data and settings, the last section of the file. Every row of the
// legacy table goes out: the importer accepts exactly one and refuses the file
// otherwise, which is where a damaged archive gets noticed.
#include "extractor/core/generic_section_writer.h"

namespace extractor::sections {

void register_company_data(SectionWriterRegistry& registry) {
  registry.add("DatiAzienda", extractor::genericSectionWriter("DatiAzienda"));
}

}  // namespace extractor::sections
