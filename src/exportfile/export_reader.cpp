#include "exportfile/export_reader.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "exportfile/export_format.h"
#include "exportfile/structure_error.h"

namespace exportfile {

std::unique_ptr<ExportReader> ExportReader::openFile(const std::string& path) {
  auto in = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!*in) throw std::runtime_error("Impossibile aprire il file " + path);
  return std::unique_ptr<ExportReader>(new ExportReader(std::move(in)));
}

std::unique_ptr<ExportReader> ExportReader::fromBytes(std::string bytes) {
  auto in = std::make_unique<std::istringstream>(std::move(bytes), std::ios::binary);
  return std::unique_ptr<ExportReader>(new ExportReader(std::move(in)));
}

// decoder_ keeps a reference to *in_, which the unique_ptr keeps at a fixed address.
ExportReader::ExportReader(std::unique_ptr<std::istream> in)
    : in_(std::move(in)), decoder_(*in_) {}

ExportReader::~ExportReader() = default;

bool ExportReader::atEnd() {
  if (exhausted_) return true;
  if (pending_ == -2) pending_ = decoder_.next();
  return pending_ == -1;
}

bool ExportReader::tryReadLine(std::string& out) {
  out.clear();
  if (atEnd()) {
    exhausted_ = true;
    return false;
  }
  for (;;) {
    std::int32_t cp = pending_ != -2 ? pending_ : decoder_.next();
    pending_ = -2;
    if (cp == -1) {
      // The last line of a file without a final line end.
      exhausted_ = true;
      break;
    }
    if (cp == '\n') break;
    if (cp == '\r') {
      std::int32_t after = decoder_.next();
      if (after != '\n') pending_ = after;  // a lone CR ends the line as well
      break;
    }
    appendUtf8(out, cp);
  }
  ++lineNumber_;
  return true;
}

std::string ExportReader::readLine() {
  std::string line;
  tryReadLine(line);
  return line;
}

void ExportReader::expectSectionHeader(std::string_view expectedName) {
  std::string line = readLine();
  if (line != expectedName) throw StructureError(std::string(expectedName), line);
}

std::int32_t ExportReader::beginSection(std::string_view expectedName) {
  expectSectionHeader(expectedName);
  return readInteger();
}

std::string ExportReader::readMemo() {
  std::string result;
  std::string line;
  while (tryReadLine(line)) {
    if (line == kEndOfMemoMarker) return result;
    if (!result.empty()) result.push_back('\n');
    result += line;
  }
  return result;  // the file ended before the marker
}

}  // namespace exportfile
