/*
 * Checks for Aziende.fdb in the folder to spot multi-company installations.
 */
#include "z-altro/importa_dunvexc/installation.h"

#include <wx/filefn.h>

namespace importa {

bool IsMultiCompanyInstallation(const std::string& folder) {
  return wxFileExists(wxString::FromUTF8(folder + "Aziende.fdb"));
}

}  // namespace importa
