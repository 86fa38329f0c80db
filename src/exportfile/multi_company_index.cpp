#include "exportfile/multi_company_index.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "exportfile/export_format.h"
#include "exportfile/import_rules.h"
#include "exportfile/text_decoder.h"
#include "platform/input_file.h"

namespace exportfile {
namespace {

// Splits at LF, CR and CR LF; a final line end does not open one more line.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  bool open = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(std::move(current));
      current.clear();
      open = false;
    } else {
      current.push_back(c);
      open = true;
    }
  }
  if (open) lines.push_back(std::move(current));
  return lines;
}

}  // namespace

bool MultiCompanyIndex::isMultiCompany() const { return firstLine == kMultiCompanyTag; }

MultiCompanyIndex parseMultiCompanyIndex(const std::string& bytes) {
  std::vector<std::string> lines = splitLines(decodeWholeUtf8OrWindows1252(bytes));
  MultiCompanyIndex index;
  if (!lines.empty()) index.firstLine = lines[0];
  if (lines.size() > 1) index.declaredCount = rules::integer(lines[1]);
  for (std::int32_t i = 0; i < index.declaredCount; ++i) {
    std::size_t codeLine = 2 + 2 * static_cast<std::size_t>(i);
    if (codeLine + 1 >= lines.size()) break;
    index.companies.push_back({lines[codeLine], lines[codeLine + 1]});
  }
  return index;
}

MultiCompanyIndex readMultiCompanyIndex(const std::string& path) {
  // Only a regular file: a FIFO or a device is refused at once instead of waited on.
  const std::unique_ptr<std::istream> in = platform::openInputFile(path);
  std::string bytes((std::istreambuf_iterator<char>(*in)), std::istreambuf_iterator<char>());
  if (in->bad()) throw std::runtime_error("Impossibile leggere il file " + path);
  return parseMultiCompanyIndex(bytes);
}

}  // namespace exportfile
