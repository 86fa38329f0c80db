// The legacy installation on disk: its folder, the archive "Dunvex.mdb" in it and, in a
// multi-company installation, one "AZ_<code>" folder per company with its own archive.
//
// Names are matched without regard to letter case, as on the legacy platform: an
// installation copied from Windows may hold "DUNVEX.MDB" or "Az_001". A folder holding two
// such names that differ only in case (both would be one file on Windows) is refused with
// ExtractionRefused, since either choice could export the wrong archive.
#pragma once

#include <string>
#include <vector>

#include "platform/program_paths.h"

namespace extractor {

extern const char kArchiveFileName[];   // "Dunvex.mdb"
extern const char kCompanyFolderPrefix[];  // "AZ_"

// The folder with one trailing path separator, as the window shows it after "Procedi"
// (an empty folder stays empty: it must not turn into the root folder).
using platform::withTrailingSeparator;

// True when the folder can be listed and yields at least one entry; an empty text is
// never a folder.
bool folderExists(const std::string& folder);

// Throws ExtractionRefused, naming it, when folder is there but cannot be listed (no
// permission): the user must not be told that it does not exist. Nothing otherwise.
void refuseUnreadableFolder(const std::string& folder);

// True when the file exists and can be opened for reading.
bool fileIsReadable(const std::string& path);

// A multi-company installation keeps its companies in "AZ_" sub-folders: the folder is
// one when it holds at least one such directory, with or without an archive inside.
bool isMultiCompanyInstallation(const std::string& folder);

struct Company {
  std::string code;         // the folder name without its first 3 characters ("AZ_")
  std::string archivePath;  // the company's "Dunvex.mdb", with the letter case found on disk
};

// The companies: every "AZ_" folder, each holding a readable "Dunvex.mdb". Ordered by
// folder name, which is how the legacy platform's file system lists them, so the index
// file comes out the same on every machine. Throws ExtractionRefused, naming the folder,
// for names equal but for case and for a code the import could not use (see
// exportfile/company_code.h); and, naming every one of them, for company folders whose
// archive is missing, unreadable or a folder, or that cannot be listed: a company left
// out of the index would be taken out of Kaltro by the import. An "AZ_" entry that is
// not a folder is no company.
std::vector<Company> findCompanies(const std::string& folder);

// The codes of findCompanies.
std::vector<std::string> discoverCompanies(const std::string& folder);

// The archive of a single-company installation: folder + the entry named "Dunvex.mdb"
// in any letter case, or folder + "Dunvex.mdb" when there is none. Throws
// ExtractionRefused when two entries match.
std::string archivePath(const std::string& folder);

// Refuses (ExtractionRefused) an output path that is one of the archives, however it
// is reached: the same file through a symbolic link or a hard link.
void refuseOutputOverArchive(const std::string& outputPath, const std::vector<std::string>& archivePaths);

}  // namespace extractor
