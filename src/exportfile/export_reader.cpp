#include "exportfile/export_reader.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "exportfile/export_format.h"
#include "exportfile/structure_error.h"
#include "platform/input_file.h"

namespace exportfile {

std::unique_ptr<ExportReader> ExportReader::openFile(const std::string& path) {
  // Only a regular file: a FIFO or a device is refused at once instead of waited on.
  return std::unique_ptr<ExportReader>(new ExportReader(platform::openInputFile(path)));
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
      lastLineUnterminated_ = true;
      break;
    }
    if (cp == '\n') break;
    if (cp == '\r') {
      std::int32_t after = decoder_.next();
      if (after != '\n') pending_ = after;  // a lone CR ends the line as well
      break;
    }
    appendUtf8(out, cp);
    if (out.size() > kMaxLineBytes) throw lineTooLong();
  }
  ++lineNumber_;
  return true;
}

std::string ExportReader::readLine() {
  std::string line;
  if (!tryReadLine(line)) throw truncated("");
  return line;
}

std::string ExportReader::whereText() const {
  switch (position_) {
    case Position::FileHeader: return "nell'intestazione";
    case Position::BeforeSection: return "dove dovrebbe iniziare la sezione " + section_;
    case Position::InSection: break;
  }
  return "all'interno della sezione " + section_;
}

StructureError ExportReader::truncated(const std::string& inside) const {
  if (lineNumber_ == 0) return StructureError::ofFile(StructureError::Kind::Truncated, section_, "il file è vuoto");
  const std::string end = lastLineUnterminated_ ? "finisce a metà della riga " : "finisce dopo la riga ";
  return StructureError::ofFile(StructureError::Kind::Truncated, section_,
                                "il file è troncato: " + end + std::to_string(lineNumber_) + ", " +
                                    (inside.empty() ? whereText() : inside + " della sezione " + section_));
}

StructureError ExportReader::lineTooLong() const {
  const std::string where = position_ == Position::FileHeader ? "nell'intestazione" : "nella sezione " + section_;
  return StructureError::ofFile(StructureError::Kind::LineTooLong, section_,
                                "la riga " + std::to_string(lineNumber_ + 1) + " (" + where + ") supera " +
                                    std::to_string(kMaxLineBytes) +
                                    " byte, più di ogni riga di un file di esportazione: il file è danneggiato o "
                                    "non è un file di esportazione");
}

bool ExportReader::endedInsideLine() { return atEnd() && lastLineUnterminated_; }

void ExportReader::expectSectionHeader(std::string_view expectedName) {
  section_ = std::string(expectedName);
  position_ = Position::BeforeSection;
  std::string line = readLine();
  if (line != expectedName) {
    // A name cut short by the end of the file is not a wrong name.
    if (endedInsideLine()) throw truncated("");
    throw StructureError(std::string(expectedName), line);
  }
  position_ = Position::InSection;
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
  throw truncated("dentro una nota");
}

}  // namespace exportfile
