/*
 * Tells whether a folder holds the company register, and whether a colon in its path would keep
 * the database engine from opening archives there.
 */
#include "importer/core/installation.h"

#include <wx/filefn.h>

namespace importer {

bool IsMultiCompanyInstallation(const std::string& folder) {
  return wxFileExists(wxString::FromUTF8(folder + "Aziende.fdb"));
}

std::string KaltroFolderProblem(const std::string& folder) {
  std::size_t colon = folder.find(':');
#ifdef _WIN32
  // A drive letter's colon sits at index 1, so only a later colon counts.
  if (colon == 1) colon = folder.find(':', 2);  // "C:\\..."
#endif
  if (colon == std::string::npos) return "";
  return "La cartella di Kaltro \"" + folder +
         "\" contiene \":\", che il motore di Firebird prende per il nome di un server: i suoi archivi non "
         "si possono aprire da questa cartella. Rinominare la cartella (senza \":\") e ripetere l'operazione.";
}

}  // namespace importer
