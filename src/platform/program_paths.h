// Names and places of the programs of a Kaltro installation on this host: the importer,
// the extractor and Kaltro itself live in one folder.
#pragma once

#include <string>

namespace platform {

// The host's file name of a program: "Kaltro.exe" on Windows, "Kaltro" elsewhere.
std::string executableFileName(const std::string& program);

// Folder of the running executable, with a trailing separator.
std::string runningExecutableFolder();

// The path separator of the host ('\\' on Windows, '/' elsewhere).
char pathSeparator();

// folder with exactly one trailing separator (an empty folder stays empty).
std::string withTrailingSeparator(const std::string& folder);

}  // namespace platform
