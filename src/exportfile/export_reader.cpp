/*
 * Reads an export file line by line, turning TextDecoder's code points into UTF-8 lines and
 * checking section headers and counts as they go. decodeLine gathers one line, using pending_ as a
 * single code point of look-ahead. peekLine queues lines in lookahead_ without counting them, and
 * tryReadLine returns queued lines first, so lineNumber_ counts only lines handed to the caller. A
 * section is read by setFollowingSection, then beginSection, then its records, then endSection,
 * which peeks past the records to tell a wrong count from a misspelt header.
 */
#include "exportfile/export_reader.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "exportfile/export_format.h"
#include "exportfile/structure_error.h"
#include "platform/growing_file.h"
#include "platform/input_file.h"

namespace exportfile {

std::unique_ptr<ExportReader> ExportReader::openFile(const std::string& path) {
  // Only a regular file: a FIFO or a device is refused at once instead of waited on.
  return std::unique_ptr<ExportReader>(new ExportReader(platform::openInputFile(path)));
}

// Uses the default WholeFile detection, unlike a growing source, which open reads AsWritten.
std::unique_ptr<ExportReader> ExportReader::fromBytes(std::string bytes) {
  auto in = std::make_unique<std::istringstream>(std::move(bytes), std::ios::binary);
  return std::unique_ptr<ExportReader>(new ExportReader(std::move(in)));
}

std::unique_ptr<ExportReader> ExportReader::open(const ExportSource& source) {
  if (!source.growing) return openFile(source.path);
  return std::unique_ptr<ExportReader>(
      new ExportReader(source.growing->openReader(), TextDecoder::Detection::AsWritten));
}

// decoder_ keeps a reference to *in_, which the unique_ptr keeps at a fixed address.
ExportReader::ExportReader(std::unique_ptr<std::istream> in, TextDecoder::Detection detection)
    : in_(std::move(in)), decoder_(*in_, detection) {}

ExportReader::~ExportReader() = default;

// pending_ is -2 when nothing is buffered and -1 once the decoder reported the end, so this call
// buffers at most one code point, which decodeLine then consumes.
bool ExportReader::moreData() {
  if (exhausted_) return false;
  if (pending_ == -2) pending_ = decoder_.next();
  return pending_ != -1;
}

// Lines already peeked into lookahead_ still count as data left, even when the decoder is
// exhausted.
bool ExportReader::atEnd() { return lookahead_.empty() && !moreData(); }

bool ExportReader::decodeLine(std::string& out) {
  out.clear();
  if (!moreData()) {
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
    // The code point after a CR is read at once; anything but LF is kept in pending_ to start the
    // next line, so "a\rb" gives "a" then "b".
    if (cp == '\r') {
      std::int32_t after = decoder_.next();
      if (after != '\n') pending_ = after;  // a lone CR ends the line as well
      break;
    }
    appendUtf8(out, cp);
    // Checked after every append, so a line that never ends throws once it passes kMaxLineBytes
    // instead of growing without end.
    if (out.size() > kMaxLineBytes) throw lineTooLong();
  }
  return true;
}

bool ExportReader::tryReadLine(std::string& out) {
  if (!lookahead_.empty()) {
    out = std::move(lookahead_.front());
    lookahead_.pop_front();
  } else if (!decodeLine(out)) {
    return false;
  }
  ++lineNumber_;
  // Only the first returned line of a section that equals the following header is recorded, and
  // peeked lines are not counted until returned.
  if (position_ == Position::InSection && followingKnown_ && followingSeenAt_ == 0 && !following_.empty() &&
      out == following_)
    followingSeenAt_ = lineNumber_;
  return true;
}

const std::string* ExportReader::peekLine(std::size_t ahead) {
  while (lookahead_.size() <= ahead) {
    std::string line;
    if (!decodeLine(line)) return nullptr;
    lookahead_.push_back(std::move(line));
  }
  return &lookahead_[ahead];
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
  // No line returned yet means the data was empty from the start.
  if (lineNumber_ == 0) return StructureError::ofFile(StructureError::Kind::Truncated, section_, "il file è vuoto");
  const std::string end = lastLineUnterminated_ ? "finisce a metà della riga " : "finisce dopo la riga ";
  return StructureError::ofFile(StructureError::Kind::Truncated, section_,
                                "il file è troncato: " + end + std::to_string(lineNumber_) + ", " +
                                    (inside.empty() ? whereText() : inside + " della sezione " + section_));
}

StructureError ExportReader::lineTooLong() const {
  const std::string where = position_ == Position::FileHeader ? "nell'intestazione" : "nella sezione " + section_;
  return StructureError::ofFile(StructureError::Kind::LineTooLong, section_,
                                "la riga " + std::to_string(lineNumber_ + static_cast<long>(lookahead_.size()) + 1) +
                                    " (" + where + ") supera " + std::to_string(kMaxLineBytes) +
                                    " byte, più di ogni riga di un file di esportazione: il file è danneggiato o "
                                    "non è un file di esportazione");
}

bool ExportReader::endedInsideLine() { return atEnd() && lastLineUnterminated_; }

void ExportReader::expectSectionHeader(std::string_view expectedName) {
  section_ = std::string(expectedName);
  // Cleared for each section so a header seen in an earlier section does not count against this
  // one.
  followingSeenAt_ = 0;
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
  return readCount();
}

std::int32_t ExportReader::readCount() {
  count_ = readInteger();
  countLine_ = lineNumber_;
  return count_;
}

void ExportReader::setFollowingSection(std::string_view name) {
  followingKnown_ = true;
  following_ = std::string(name);
  followingSeenAt_ = 0;
}

StructureError ExportReader::countMismatch(const std::string& cause) const {
  // A negative count is reported as 0, since the rules read it as no record.
  const std::int32_t count = count_ > 0 ? count_ : 0;
  return StructureError::ofFile(StructureError::Kind::WrongCount, section_,
                                "la sezione " + section_ + " dichiara " + std::to_string(count) + " record alla riga " +
                                    std::to_string(countLine_) + ", ma " + cause);
}

StructureError ExportReader::countTooLarge(const std::string& detail) const {
  return countMismatch("ne contiene meno: la riga " + std::to_string(followingSeenAt_) +
                       ", letta come valore di un suo record, è l'intestazione della sezione " + following_ +
                       (detail.empty() ? std::string() : ".\n\n" + detail));
}

namespace {

// " 12 ": a count line as the extractor writes it.
bool isCountLine(const std::string& line) {
  // " 12 " passes; "12", " 12" and an all-blank line fail, because the digits must have blanks on
  // both sides.
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos || first == 0) return false;
  const std::size_t last = line.find_last_not_of(' ');
  if (last + 1 == line.size()) return false;
  return line.substr(first, last + 1 - first).find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

void ExportReader::endSection() {
  if (!followingKnown_) return;
  followingKnown_ = false;
  const long nextLine = lineNumber_ + 1;
  const std::string* next = peekLine(0);
  // After the last section any further line means the count announced too few records.
  if (following_.empty()) {
    if (next == nullptr) return;
    throw countMismatch("dopo i suoi record il file dovrebbe finire, invece continua alla riga " +
                        std::to_string(nextLine));
  }
  // The next line is the expected header, so the records ended exactly where the count said.
  if (next != nullptr && *next == following_) return;
  // A record line was the following header, so the count announced more records than the section
  // holds.
  if (followingSeenAt_ != 0) throw countTooLarge("");
  // The end of the data: the following section's header check names the cut.
  if (next == nullptr) return;
  // A header line followed by a count line is the following section's, misspelt.
  const std::string* after = peekLine(1);
  // A line after it that looks like a count means the header is only misspelt, which the following
  // section's header check reports.
  if (after == nullptr || isCountLine(*after)) return;
  throw countMismatch("ne contiene di più: alla riga " + std::to_string(nextLine) +
                      ", dopo quei record, dovrebbe iniziare la sezione " + following_);
}

std::string ExportReader::readMemo() {
  std::string result;
  std::string line;
  while (tryReadLine(line)) {
    // Lines are already decoded to UTF-8, so they compare with the UTF-8 marker, not its 0xA3 byte
    // form.
    if (line == kEndOfMemoMarker) return result;
    if (!result.empty()) result.push_back('\n');
    result += line;
  }
  throw truncated("dentro una nota");
}

}  // namespace exportfile
