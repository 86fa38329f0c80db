#include "exportfile/multi_company_index.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "exportfile/company_code.h"
#include "exportfile/export_format.h"
#include "exportfile/export_writer.h"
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

// Line numbers of pair i (from 0): its code and its path.
long codeLineOf(std::size_t i) { return 3 + 2 * static_cast<long>(i); }

std::string quoted(const std::string& text) { return "\"" + printableName(text) + "\""; }

}  // namespace

void writeMultiCompanyIndex(std::ostream& out, const std::vector<CompanyExport>& companies) {
  std::string index = std::string(kMultiCompanyTag) + kLineEnd + std::to_string(companies.size()) + kLineEnd;
  for (const CompanyExport& company : companies) index += company.code + kLineEnd + company.exportFile + kLineEnd;
  // One printed line: the index text ends with a line end, so the file ends with an
  // empty line, which the reader expects.
  ExportWriter(out).printLine(index);
}

bool isMultiCompanyIndexFile(const std::string& path) {
  // Only as many bytes as the tag and its line end: a file that never ends a line (a
  // device, a damaged file) must not be read whole here.
  std::unique_ptr<std::istream> in;
  try {
    in = platform::openInputFile(path);
  } catch (const std::exception&) {
    return false;  // the import names the file when it opens it
  }
  const std::string tag = kMultiCompanyTag;
  std::string first(tag.size() + 1, '\0');
  in->read(&first[0], static_cast<std::streamsize>(first.size()));
  first.resize(static_cast<std::size_t>(in->gcount()));
  if (first.size() == tag.size() + 1 && (first.back() == '\r' || first.back() == '\n')) first.pop_back();
  return first == tag;
}

bool MultiCompanyIndex::isMultiCompany() const { return firstLine == kMultiCompanyTag; }

std::string MultiCompanyIndex::consistencyProblem() const {
  const bool plainNumber =
      !countLine.empty() && countLine.size() <= 9 && countLine.find_first_not_of("0123456789") == std::string::npos;
  if (!plainNumber) return "la riga 2 deve contenere il numero delle aziende, invece contiene " + quoted(countLine);
  if (declaredCount == 0) {
    return "il file dichiara 0 aziende: un'importazione senza aziende toglierebbe da Kaltro tutte quelle "
           "registrate";
  }
  if (danglingLine != 0) {
    return "la riga " + std::to_string(danglingLine) +
           " non fa parte di nessuna coppia di righe codice azienda e percorso del file";
  }
  if (static_cast<std::int64_t>(companies.size()) != declaredCount) {
    return "il file dichiara " + std::to_string(declaredCount) + " aziende ma ne elenca " +
           std::to_string(companies.size());
  }
  for (std::size_t i = 0; i < companies.size(); ++i) {
    const std::string problem = companyCodeProblem(companies[i].code);
    if (!problem.empty()) {
      return "il codice azienda " + quoted(companies[i].code) + " (riga " + std::to_string(codeLineOf(i)) + ") " +
             problem;
    }
    if (companies[i].exportFile.empty()) {
      return "manca il percorso del file dell'azienda " + quoted(companies[i].code) + " (riga " +
             std::to_string(codeLineOf(i) + 1) + ")";
    }
  }
  return "";
}

MultiCompanyIndex parseMultiCompanyIndex(const std::string& bytes) {
  std::vector<std::string> lines = splitLines(decodeWholeUtf8OrWindows1252(bytes));
  MultiCompanyIndex index;
  if (!lines.empty()) index.firstLine = lines[0];
  if (lines.size() > 1) {
    index.countLine = lines[1];
    index.declaredCount = rules::integer(lines[1]);
  }
  std::size_t end = lines.size();
  // The empty line the extractor's last print leaves after the pairs.
  if (end > 2 && (end - 2) % 2 == 1 && lines[end - 1].empty()) --end;
  std::size_t line = 2;
  for (; line + 1 < end; line += 2) index.companies.push_back({lines[line], lines[line + 1]});
  if (line < end) index.danglingLine = static_cast<long>(line) + 1;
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
