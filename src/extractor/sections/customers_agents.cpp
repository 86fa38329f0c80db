// Customers and suppliers, agents, and the customer-to-agent links. The catalogue
// carries the differences: Note goes out as a memo, idCondPag only when CondPag wrote
// that payment condition, and the joins of the Agenti and LinkAgentiCliFor queries
// leave out agents without their CliFor row.
//
// LinkAgentiCliFor's count comes from the same "move to the last row, count, back to
// the first" as every other section: an empty result gives the count line 0.
#include "extractor/core/generic_section_writer.h"

namespace extractor::sections {

void register_customers_agents(SectionWriterRegistry& registry) {
  for (const char* section : {"CliFor", "Agenti", "LinkAgentiCliFor"}) {
    registry.add(section, extractor::genericSectionWriter(section));
  }
}

}  // namespace extractor::sections
