// The multi-company index file: "MULTIAZIENDA", the number of companies, then one
// (code, export file path) pair of lines per company. Read and decoded as a whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace exportfile {

struct CompanyExport {
  std::string code;        // the legacy folder name without "AZ_"
  std::string exportFile;  // full path of the company's export file
};

struct MultiCompanyIndex {
  std::string firstLine;           // "" when the file has no lines
  std::int32_t declaredCount = 0;  // line 2 by rule integer
  // At most declaredCount pairs, in file order; a pair the file does not complete
  // (fewer lines than announced) is left out, so size() may be below declaredCount.
  std::vector<CompanyExport> companies;

  bool isMultiCompany() const;  // firstLine is exactly "MULTIAZIENDA"
};

// Parses the bytes of an index file (UTF-8 when entirely valid, else Windows-1252).
MultiCompanyIndex parseMultiCompanyIndex(const std::string& bytes);
// Reads and parses a file; throws std::runtime_error when it cannot be read.
MultiCompanyIndex readMultiCompanyIndex(const std::string& path);

}  // namespace exportfile
