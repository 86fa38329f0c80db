// Helpers shared by the archive tests: where the real Access 97 file lies, and a private
// temporary folder per test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace archive_test {

inline std::string nwindPath() {
  const char* dir = std::getenv("SHARED_TESTDATA");
  return std::string(dir ? dir : "../shared/testdata") + "/nwind.mdb";
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "archive-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs a shell command; returns its exit status and its standard output.
inline int runCommand(const std::string& command, std::string* out) {
  TempFolder dir;
  const std::string capture = dir.file("out");
  int status = std::system((command + " >'" + capture + "'").c_str());
  if (out) *out = readFile(capture);
  return status;
}

// A file of access_files/ (gzip-compressed in the checkout), unpacked into folder.
inline std::string unpackAccessFile(const TempFolder& folder, const std::string& name) {
  const std::string source = std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/tests/archive/access_files/" + name + ".gz";
  const std::string target = folder.file(name);
  if (std::system(("gzip -dc '" + source + "' >'" + target + "'").c_str()) != 0)
    throw std::runtime_error("cannot unpack " + source);
  return target;
}

}  // namespace archive_test
