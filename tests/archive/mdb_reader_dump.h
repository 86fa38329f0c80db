// Every user table of an Access file as mdb-reader (node) reads it: the independent
// second reading the archive tests compare with. Values come as the script
// tests/sqlite2mdb/read_with_mdb_reader.mjs prints them: \N for Null, true/false,
// numbers as JavaScript prints them, dates in ISO form, text escaped.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "archive_test_support.h"

namespace archive_test {

struct ReaderTable {
  long storedRowCount = 0;
  std::vector<std::vector<std::string>> rows;
};

inline std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == '\t') out.emplace_back();
    else out.back() += c;
  }
  return out;
}

inline std::map<std::string, ReaderTable> readWithMdbReader(const std::string& file) {
  const std::string source = std::getenv("PROJECT_SOURCE_DIR");
  std::string out;
  const std::string command = "node '" + source + "/tests/sqlite2mdb/read_with_mdb_reader.mjs' '" + source +
                              "/tests/node/node_modules' '" + file + "'";
  if (runCommand(command, &out) != 0) throw std::runtime_error("mdb-reader failed on " + file);
  std::map<std::string, ReaderTable> tables;
  std::istringstream lines(out);
  std::string line, current;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields = splitTabs(line);
    if (fields[0] == "#table") {
      current = fields[1];
      tables[current].storedRowCount = std::stol(fields[2]);
    } else if (fields[0] != "#columns") {
      tables[current].rows.push_back(fields);
    }
  }
  return tables;
}

}  // namespace archive_test
