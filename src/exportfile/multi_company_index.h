// The multi-company index file: "MULTIAZIENDA", the number of companies, then one
// (code, export file path) pair of lines per company and one empty line. Written in one
// go (writeMultiCompanyIndex); read and decoded as a whole.
//
// The import rebuilds the company register from it, so an index that does not hold
// exactly what it declares would delete companies: consistencyProblem() names what is
// wrong, and the importer refuses such an index before it touches anything.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace exportfile {

struct CompanyExport {
  std::string code;        // the legacy folder name without "AZ_"
  std::string exportFile;  // full path of the company's export file
};

struct MultiCompanyIndex {
  std::string firstLine;           // "" when the file has no lines
  std::string countLine;           // line 2 as written
  std::int32_t declaredCount = 0;  // line 2 by rule integer
  // Every pair of lines after line 2, in file order, whatever line 2 declares; the one
  // empty line that ends the file is not a line of a pair.
  std::vector<CompanyExport> companies;
  // A last line after the pairs that no pair completes (its line number), or 0.
  long danglingLine = 0;

  bool isMultiCompany() const;  // firstLine is exactly "MULTIAZIENDA"

  // Why the import cannot take this index, as the end of an Italian sentence, or ""
  // when it can: line 2 not a plain number, a count of 0, a count other than the pairs
  // listed, a line outside any pair, a company code the extractor itself refuses
  // (exportfile/company_code.h), an empty path. Only for a multi-company index.
  std::string consistencyProblem() const;
};

// Writes the index of these companies, in this order, as the extractor hands it to the
// importer: every line through ExportWriter::printLine, CR LF after each, and the empty
// line that ends the file.
void writeMultiCompanyIndex(std::ostream& out, const std::vector<CompanyExport>& companies);

// Whether the file at path starts as an index, with the line "MULTIAZIENDA" (an export
// file starts with a count): only as many bytes as the tag and its line end are read. A
// file that cannot be opened is none (the import names it when it opens it).
bool isMultiCompanyIndexFile(const std::string& path);

// Parses the bytes of an index file (UTF-8 when entirely valid, else Windows-1252).
MultiCompanyIndex parseMultiCompanyIndex(const std::string& bytes);
// Reads and parses a file; throws std::runtime_error when it cannot be read.
MultiCompanyIndex readMultiCompanyIndex(const std::string& path);

}  // namespace exportfile
