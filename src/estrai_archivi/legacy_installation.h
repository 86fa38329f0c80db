// The legacy installation on disk: its folder, the archive "Dunvex.mdb" in it and, in a
// multi-company installation, one "AZ_<code>" folder per company with its own archive.
#pragma once

#include <string>
#include <vector>

#include "platform/host_programs.h"

namespace estrai {

extern const char kArchiveFileName[];   // "Dunvex.mdb"
extern const char kCompanyFolderPrefix[];  // "AZ_"

// The folder with one trailing path separator, as the window shows it after "Procedi"
// (an empty folder stays empty: it must not turn into the root folder).
using platform::withTrailingSeparator;

// True when the folder can be listed and yields at least one entry; an empty text is
// never a folder.
bool folderExists(const std::string& folder);

// True when the file exists and can be opened for reading.
bool fileIsReadable(const std::string& path);

// A multi-company installation keeps its companies in "AZ_" sub-folders: the folder is
// one when it holds at least one such directory, with or without an archive inside.
bool isMultiCompanyInstallation(const std::string& folder);

// Codes of the companies: every "AZ_" entry holding a readable "Dunvex.mdb", code = the
// entry name without "AZ_". Ordered by name, which is how the legacy platform's file
// system lists them, so the index file comes out the same on every machine.
std::vector<std::string> discoverCompanies(const std::string& folder);

// folder + "Dunvex.mdb"; folder + "AZ_" + code + separator + "Dunvex.mdb".
std::string archivePath(const std::string& folder);
std::string companyArchivePath(const std::string& folder, const std::string& code);

}  // namespace estrai
