// Facts about a Kaltro installation folder.
#pragma once

#include <string>

namespace importer {

// A multi-company installation keeps its company register, "Aziende.fdb", in the
// archive folder (a single-company one has "Kaltro.fdb" instead). folder ends with a
// separator.
bool IsMultiCompanyInstallation(const std::string& folder);

// Why the Kaltro databases in folder cannot be reached, or "": a ":" in a local path
// (other than a Windows drive letter's) reads to Firebird as "server:path", even for its
// embedded engine, and would end in a misleading "Impossibile connettersi al server".
std::string KaltroFolderProblem(const std::string& folder);

}  // namespace importer
