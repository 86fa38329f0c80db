// Helpers shared by the archive tests: where the real Access 97 file lies, and a private
// temporary folder per test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "shell.h"
#include "temp_folder.h"

namespace archive_test {

inline std::string nwindPath() {
  const char* dir = std::getenv("SHARED_TESTDATA");
  return std::string(dir ? dir : "../shared/testdata") + "/nwind.mdb";
}

// A private folder of its own, removed with its content.
class TempFolder : public test_support::TempFolder {
 public:
  TempFolder() : test_support::TempFolder("archive-test") {}
  std::string file(const std::string& name) const { return *this / name; }
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs a shell command; returns its exit code and its standard output.
using test_support::runCommand;

// A file of access_files/ (gzip-compressed in the checkout), unpacked into folder.
inline std::string unpackAccessFile(const TempFolder& folder, const std::string& name) {
  const std::string source = std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/tests/archive/access_files/" + name + ".gz";
  const std::string target = folder.file(name);
  if (std::system(("gzip -dc '" + source + "' >'" + target + "'").c_str()) != 0)
    throw std::runtime_error("cannot unpack " + source);
  return target;
}

}  // namespace archive_test
