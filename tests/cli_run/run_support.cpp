#include "run_support.h"

#include "shell.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace cli_test {

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) throw std::runtime_error(std::string(name) + " is not set");
  return value;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

std::string Quote(const std::string& text) { return test_support::shellQuoted(text); }

void DemoArchive(const std::string& dir, int records, int companies, int seed) {
  std::string command = Quote(Env("PROJECT_SOURCE_DIR") + "/scripts/dunvex-demo-archive") + " " + Quote(dir) +
                        " --records " + std::to_string(records) + " --seed " + std::to_string(seed) +
                        " --sqlite2mdb " + Quote(Env("PROJECT_BINARY_DIR") + "/bin/sqlite2mdb") + " >/dev/null";
  if (companies > 0) command += " --companies " + std::to_string(companies);
  if (ExitCode(std::system(command.c_str())) != 0) throw std::runtime_error("dunvex-demo-archive failed: " + command);
}

ProgramRun MigraDunvex(const std::string& arguments, const std::string& scratchDir) {
  // A settings file that is named must exist: an empty one gives the defaults.
  std::ofstream(scratchDir + "kaltro.ini", std::ios::app).close();
  const std::string out = scratchDir + "stdout.txt", errors = scratchDir + "stderr.txt";
  const std::string command = "TMPDIR=" + Quote(scratchDir) + " KALTRO_CONFIG_FILE=" + Quote(scratchDir + "kaltro.ini") +
                              " " + Quote(Env("PROJECT_BINARY_DIR") + "/bin/migra_dunvex") + " " + arguments + " >" +
                              Quote(out) + " 2>" + Quote(errors) + " </dev/null";
  ProgramRun run;
  run.exitCode = ExitCode(std::system(command.c_str()));
  run.out = ReadFile(out);
  run.errors = ReadFile(errors);
  return run;
}

bool ReportLine(const std::string& report, const std::string& databaseFile, const std::string& section,
                long& records, long& rows) {
  std::istringstream lines(report);
  std::string line;
  bool inDatabase = false;
  while (std::getline(lines, line)) {
    if (line.rfind("  ", 0) != 0) {
      inDatabase = line == databaseFile;
      continue;
    }
    if (!inDatabase) continue;
    std::istringstream words(line);
    std::string name;
    words >> name;
    if (name != section) continue;
    std::string w1, w2, w3, w4;
    return static_cast<bool>(words >> records >> w1 >> w2 >> w3 >> rows);
  }
  return false;
}

}  // namespace cli_test
