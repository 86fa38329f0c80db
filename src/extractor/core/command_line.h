// The extractor's command line: the output path, in double quotes, optionally followed by
// " -m" to ask for a multi-company export. The importer builds it that way; a person may
// start the program without arguments and gets "ProvaExport.txt" in the current folder.
#pragma once

#include <string>

namespace extractor {

struct CommandLine {
  std::string outputPath = "ProvaExport.txt";
  bool multiCompanyRequest = false;
};

// Parses the whole command-line text (everything after the program name).
CommandLine parseCommandLine(const std::string& wholeText);

// The whole command-line text from argv: the arguments joined by single blanks, so a
// quoted path passed as one argument keeps its quotes and " -m" stays recognisable.
std::string commandLineText(int argc, const char* const* argv);

}  // namespace extractor
