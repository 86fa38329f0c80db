// The company's own data and settings, the last section of the file. Every row of the
// legacy table goes out: the importer accepts exactly one and refuses the file
// otherwise, which is where a damaged archive gets noticed.
#include "estrai_archivi/generic_section_writer.h"

ESTRAI_SECTION_WRITERS(company_data) {
  registry.add("DatiAzienda", estrai::genericSectionWriter("DatiAzienda"));
}
