// Facts about a Kaltro installation folder.
#pragma once

#include <string>

namespace importa {

// A multi-company installation keeps its company register, "Aziende.fdb", in the
// archive folder (a single-company one has "Kaltro.fdb" instead). folder ends with a
// separator.
bool IsMultiCompanyInstallation(const std::string& folder);

}  // namespace importa
