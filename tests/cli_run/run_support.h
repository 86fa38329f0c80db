// Running the real programs of a migration from a test: the demo legacy archive, the
// development Kaltro installation and migra_dunvex itself, each as its own process.
#pragma once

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

// The figures of one report line of a section ("  CliFor  12 record nel file  12 righe
// scritte ..."), after the heading line of databaseFile; false when there is none.
bool ReportLine(const std::string& report, const std::string& databaseFile, const std::string& section,
                long& records, long& rows);

std::string Quote(const std::string& text);  // in single quotes, for the shell

}  // namespace cli_test
