// What the Kaltro folder refuses before the import writes anything: no Kaltro archives
// at all, or (multi-company) company codes that cannot become databases there, companies
// registered in Kaltro that the legacy installation does not bring back (the run would
// delete them), names in the folder a new company would take. The
// register is read from a copy in the caller's scratch folder, never in place: even a
// read-only connection to the user's "Aziende.fdb" would take it.
#pragma once

#include <string>
#include <vector>

namespace migration_check {

// "" when the folder holds "Kaltro.fdb" or "Aziende.fdb" (as the run checks it), else
// the run's message.
std::string targetMissingProblem(const std::string& kaltroFolder);

// Why the multi-company run would refuse these codes (UTF-8), in its own words, or ""
// when it would not: the codes already registered and the listed ones, checked as the
// run's provisioning checks them (importer::ProvisioningProblem). scratchFolder: a
// private folder for the register's copy. atRisk, when given, is set when the refusal
// is about a company or a file the run would lose rather than about a code.
std::string companyCodesProblem(const std::string& kaltroFolder, const std::vector<std::string>& codes,
                                const std::string& scratchFolder, bool* atRisk = nullptr);

}  // namespace migration_check
