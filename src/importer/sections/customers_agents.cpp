// Customers and suppliers, agents, and the customer-to-agent links.
//
// CliFor and Agenti are plain catalogue sections (the memo cut of Note and the
// PERSONA_FISICA version gate are catalogue data). The links come last and as updates:
// a customer's agent is itself a CLI_FOR row, which may come after the customer in the
// file, so ID_AGENTE can only be set once every customer is in.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "exportfile/import_rules.h"
#include "mvdb/database_base.h"
#include "importer/core/generic_section.h"

namespace importer {
namespace sections {

namespace {

using exportfile::catalogue::LineRole;
using exportfile::catalogue::SectionSpec;
using exportfile::catalogue::ValueLine;

// Both ids pass through the integer rule, so the statement holds nothing but two
// decimal numbers whatever the file contains.
std::string AgentLinkStatement(std::int32_t agent, std::int32_t customer) {
  return "UPDATE CLI_FOR SET ID_AGENTE = " + std::to_string(agent) + " WHERE ID_CLI_FOR = " +
         std::to_string(customer);
}

// No recordset: one UPDATE per record. An update that matches no customer changes
// nothing, which is what a link to a customer missing from the file should do.
void ImportAgentLinks(SectionContext& context) {
  const SectionSpec* spec = exportfile::catalogue::findSection("LinkAgentiCliFor");
  if (spec == nullptr) throw std::logic_error("section not in the catalogue: LinkAgentiCliFor");
  const std::int32_t count = context.beginSection(spec->name);
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t customer = 0;
    std::int32_t agent = 0;
    for (const ValueLine& line : spec->lines) {
      const std::string raw = context.reader().readLine();
      RequireStorableNumber(spec->name, line, raw);
      const std::int32_t value = exportfile::rules::integer(raw);
      if (line.role == LineRole::CustomerId) customer = value;
      else if (line.role == LineRole::AgentId) agent = value;
    }
    context.database().Execute(AgentLinkStatement(agent, customer));
    context.countRowsWritten();
    context.progressTick();
  }
}

}  // namespace

void register_customers_agents(SectionRegistry& registry) { registry.add("LinkAgentiCliFor", ImportAgentLinks); }

}  // namespace sections
}  // namespace importer
