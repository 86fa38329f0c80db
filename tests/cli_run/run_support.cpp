/*
 * Helpers that drive the migra_dunvex binary and the project scripts through the shell. The binary
 * is looked up under PROJECT_BINARY_DIR and the scripts under PROJECT_SOURCE_DIR. Each run sends
 * its stdout and stderr into files in a scratch folder and returns them with the exit code. The
 * read-only variant wraps a run in permission changes and, as root, in a private read-only bind
 * mount. FolderFiles takes folder snapshots for equality checks, and ReportLine reads the figures
 * of one section back from a printed report.
 */
#include "run_support.h"

#include "shell.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace cli_test {

namespace {

// Throws instead of returning an empty string, so that a missing variable fails at once and never
// builds a wrong path.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) throw std::runtime_error(std::string(name) + " is not set");
  return value;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A process killed by a signal gives -1, which no normal exit code can equal.
int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

std::string Quote(const std::string& text) { return test_support::shellQuoted(text); }

// With companies at 0 the option is left out. Any nonzero exit of the script throws, with the full
// command in the message.
void DemoArchive(const std::string& dir, int records, int companies, int seed) {
  std::string command = Quote(Env("PROJECT_SOURCE_DIR") + "/scripts/dunvex-demo-archive") + " " + Quote(dir) +
                        " --records " + std::to_string(records) + " --seed " + std::to_string(seed) +
                        " --sqlite2mdb " + Quote(Env("PROJECT_BINARY_DIR") + "/bin/sqlite2mdb") + " >/dev/null";
  if (companies > 0) command += " --companies " + std::to_string(companies);
  if (ExitCode(std::system(command.c_str())) != 0) throw std::runtime_error("dunvex-demo-archive failed: " + command);
}

// The prefix goes before env, so it can wrap the program, for example with unshare or a mount
// script. TMPDIR and the settings file point into scratchDir, which keeps runs apart. Stdin comes
// from /dev/null so that a prompt cannot block the run.
ProgramRun MigraDunvexThrough(const std::string& prefix, const std::string& arguments, const std::string& scratchDir) {
  // A settings file that is named must exist: an empty one gives the defaults.
  std::ofstream(scratchDir + "kaltro.ini", std::ios::app).close();
  const std::string out = scratchDir + "stdout.txt", errors = scratchDir + "stderr.txt";
  const std::string command = prefix + " env TMPDIR=" + Quote(scratchDir) +
                              " KALTRO_CONFIG_FILE=" + Quote(scratchDir + "kaltro.ini") + " " +
                              Quote(Env("PROJECT_BINARY_DIR") + "/bin/migra_dunvex") + " " + arguments + " >" +
                              Quote(out) + " 2>" + Quote(errors) + " </dev/null";
  ProgramRun run;
  // The output files are read even on failure, because the caller's assertions print them.
  run.exitCode = ExitCode(std::system(command.c_str()));
  run.out = ReadFile(out);
  run.errors = ReadFile(errors);
  return run;
}

namespace {

// Sets or takes away the write bits of folder and of everything in it.
void SetWritable(const std::string& folder, bool writable) {
  namespace fs = std::filesystem;
  const auto apply = [writable](const fs::path& path) {
    const fs::perms bits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // Removing takes the write bit from owner, group and others, but restoring adds back only the
    // owner's bit. A 0664 file becomes 0444 and then 0644.
    fs::permissions(path, writable ? fs::perms::owner_write : bits,
                    writable ? fs::perm_options::add : fs::perm_options::remove);
  };
  for (const auto& entry : fs::recursive_directory_iterator(folder)) apply(entry.path());
  apply(folder);
}

}  // namespace

ProgramRun MigraDunvex(const std::string& arguments, const std::string& scratchDir) {
  return MigraDunvexThrough("", arguments, scratchDir);
}

bool MigraDunvexOnReadOnlyFolder(const std::string& folder, const std::string& arguments, const std::string& scratchDir,
                                 ProgramRun& run, std::string& reason) {
  std::string prefix;
  // Permission bits do not stop root, so as root the folder is also remounted read-only. Exit 99
  // means the mount failed, and 98 means a test write still succeeded.
  if (::geteuid() == 0) {
    // unshare makes the new mount namespace's mounts private: the read-only mount is
    // seen by the program alone and ends with it.
    const std::string script = scratchDir + "read-only.sh";
    std::ofstream(script) << "folder=\"$1\"; shift\n"
                             "mount --bind \"$folder\" \"$folder\" && mount -o remount,ro,bind \"$folder\" \"$folder\" "
                             "|| exit 99\n"
                             "if touch \"$folder/.scrivibile\" 2>/dev/null; then exit 98; fi\n"
                             "exec \"$@\"\n";
    prefix = "unshare -m sh " + Quote(script) + " " + Quote(folder);
  }
  SetWritable(folder, false);
  run = MigraDunvexThrough(prefix, arguments, scratchDir);
  // The bits are restored before anything is checked, so the caller can clean up or reuse the
  // folder.
  SetWritable(folder, true);
  if (run.exitCode == 99 || run.exitCode == 98) {
    reason = "as root, and no read-only bind mount could be made in a mount namespace of its own (" +
             std::string(run.exitCode == 99 ? "mount refused" : "the mount stayed writable") + ")";
    return false;
  }
  return true;
}

// Maps each regular file's path relative to folder to its full contents. The entry named by
// except, relative to folder, is skipped with its whole subtree, and an empty except skips
// nothing. Directories are not recorded, so an added empty folder goes unseen.
std::map<std::string, std::string> FolderFiles(const std::string& folder, const std::string& except) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  const fs::path skipped = except.empty() ? fs::path() : fs::path(folder) / except;
  // An explicit iterator is needed here because disable_recursion_pending works only on the
  // iterator object.
  for (auto entry = fs::recursive_directory_iterator(folder); entry != fs::recursive_directory_iterator(); ++entry) {
    if (!skipped.empty() && entry->path() == skipped) {
      entry.disable_recursion_pending();
      continue;
    }
    // The migration records a run writes beside the databases are the history of the
    // runs, which no run and no restore takes back.
    if (entry->is_regular_file() && entry->path().filename().string().rfind("Verbale migrazione Dunvex ", 0) != 0)
      files[fs::relative(entry->path(), folder).string()] = ReadFile(entry->path().string());
  }
  return files;
}

// An unindented line names a database file, and the indented lines under it are its sections.
// Given "  CliFor   3 record nel file   2 righe scritte", records becomes 3 and rows becomes 2,
// with the three words between them skipped. Returns false if no such section is under that file
// or its numbers do not parse. Only the first match counts.
bool ReportLine(const std::string& report, const std::string& databaseFile, const std::string& section,
                long& records, long& rows) {
  std::istringstream lines(report);
  std::string line;
  bool inDatabase = false;
  while (std::getline(lines, line)) {
    if (line.rfind("  ", 0) != 0) {
      // Any unindented line, blank ones included, closes the block of the previous file.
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
