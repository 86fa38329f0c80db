// Running the real programs of a migration from a test: the demo legacy archive, the
// development Kaltro installation and migra_dunvex itself, each as its own process.
#pragma once

#include <map>
#include <string>

namespace cli_test {

struct ProgramRun {
  int exitCode = -1;
  std::string out;     // stdout
  std::string errors;  // stderr
};

// scripts/dunvex-demo-archive DIR --records N [--companies K] --seed S, through the
// sqlite2mdb of this build.
void DemoArchive(const std::string& dir, int records, int companies = 0, int seed = 1);

// build/bin/migra_dunvex with these (already quoted) arguments. Its temporary files go
// to scratchDir, its configuration store is a file there (made empty when missing:
// defaults, the development credentials).
ProgramRun MigraDunvex(const std::string& arguments, const std::string& scratchDir);

// The same, started through prefix: a command that runs the rest of its line (as
// "unshare -m sh SCRIPT ARGS" does), or "".
ProgramRun MigraDunvexThrough(const std::string& prefix, const std::string& arguments, const std::string& scratchDir);

// migra_dunvex as above, with folder read-only for it: the folder and its files lose
// their write bits (given back afterwards), and when the tests run as root, whom those
// bits do not stop, the program runs in a mount namespace of its own in which folder is
// a read-only bind mount. False, with the reason, when root cannot make that mount (no
// CAP_SYS_ADMIN): the caller skips.
bool MigraDunvexOnReadOnlyFolder(const std::string& folder, const std::string& arguments, const std::string& scratchDir,
                                 ProgramRun& run, std::string& reason);

// Every regular file under folder (recursively) by its path relative to folder, with its
// bytes; files under the subfolder except (relative, "" for none) left out, and so are
// the migration records ("Verbale migrazione Dunvex *.html").
std::map<std::string, std::string> FolderFiles(const std::string& folder, const std::string& except = "");

// The figures of one report line of a section ("  CliFor  12 record nel file  12 righe
// scritte ..."), after the heading line of databaseFile; false when there is none.
bool ReportLine(const std::string& report, const std::string& databaseFile, const std::string& section,
                long& records, long& rows);

std::string Quote(const std::string& text);  // in single quotes, for the shell

}  // namespace cli_test
