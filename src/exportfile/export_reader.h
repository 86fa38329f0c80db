// Reads an export file line by line, with the import rules applied to each line.
//
// Lines end at LF, CR or CR LF; the line text never holds its terminator. Text comes
// out as UTF-8 (see TextDecoder for the byte decoding). At the end of the data a read
// returns what was gathered. Every read the importer makes is a line that its section
// (or the file header) needs, so reading past the end is a truncated file: readLine()
// and the rule calls then throw StructureError; tryReadLine() reports it instead.
// A line longer than kMaxLineBytes throws StructureError (no export file holds one: a
// device or a damaged file that never ends a line).
//
// A section is read as:
//   int32_t n = reader.beginSection("TabellaIVA");   // throws StructureError
//   for (int32_t i = 0; i < n; ++i) { ... one rule call per value line ... }
//
// A count line that disagrees with the records after it would make the import store
// too few records, or the next section's lines as records. A reader told which section
// follows (setFollowingSection) checks it when the section ends (endSection), before
// the caller commits anything, and names the section and the line of its count.
#pragma once

#include <cstdint>
#include <deque>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "exportfile/import_rules.h"
#include "exportfile/structure_error.h"
#include "exportfile/text_decoder.h"

namespace platform {
class GrowingFile;
}

namespace exportfile {

// An export file to read: complete at its path, or still being written (growing): then
// a reader follows its bytes until the writer ends, decoding them as the extractor
// writes them (TextDecoder::Detection::AsWritten).
struct ExportSource {
  ExportSource(std::string path) : path(std::move(path)) {}  // a complete file
  ExportSource(const char* path) : path(path) {}
  ExportSource(std::string path, std::shared_ptr<platform::GrowingFile> growing)
      : path(std::move(path)), growing(std::move(growing)) {}

  std::string path;  // where the file is once complete
  std::shared_ptr<platform::GrowingFile> growing;
};

class ExportReader {
 public:
  // Opens a file; throws std::runtime_error when it cannot be opened.
  static std::unique_ptr<ExportReader> openFile(const std::string& path);
  // Opens a file, or follows one being written.
  static std::unique_ptr<ExportReader> open(const ExportSource& source);
  // Reads from a copy of the given bytes (tests, fuzzing, files already in memory).
  static std::unique_ptr<ExportReader> fromBytes(std::string bytes);

  ExportReader(const ExportReader&) = delete;
  ExportReader& operator=(const ExportReader&) = delete;
  ~ExportReader();

  // The next line. Throws StructureError (Kind::Truncated) when the data was already
  // exhausted, naming the section being read.
  std::string readLine();
  // The next line into out; false (and out empty) when the data was already exhausted.
  bool tryReadLine(std::string& out);
  // True when no data is left.
  bool atEnd();
  // True when no data is left and the last line had no line end. The extractor ends
  // every line, so this is the mark of a file cut inside a line: the last value read
  // may be the beginning of a longer one.
  bool endedInsideLine();
  // A StructureError (Kind::Truncated) for a file that ended at the current position;
  // inside, when given, says within what (e.g. "dentro una nota") the file ended.
  StructureError truncated(const std::string& inside) const;
  // Lines returned so far, the filler lines after the end not included.
  long lineNumber() const { return lineNumber_; }

  // Reads the section header line and the count line. Throws StructureError when the
  // header is not exactly expectedName. Returns the count by rule integer (a count
  // below 0 means no record, like 0).
  std::int32_t beginSection(std::string_view expectedName);
  // The header check alone.
  void expectSectionHeader(std::string_view expectedName);
  // The count line after the header, by rule integer; its line and value are kept for
  // the end-of-section check.
  std::int32_t readCount();

  // The name of the section that follows the one about to be read ("" when it is the
  // last of the file). Set before the section's header is read.
  void setFollowingSection(std::string_view name);
  // After the section's records: throws StructureError (Kind::WrongCount), naming the
  // section and the line of its count line, when the records did not end where the
  // following section begins (or, after the last section, where the file ends). A
  // header that is only misspelt (the line after it is a count line) is left to the
  // following section's header check, which names it. Does nothing unless
  // setFollowingSection was called for this section.
  void endSection();
  // True when a line of the current section's records was the following section's
  // header: its count line announces more records than it holds.
  bool readIntoFollowingSection() const { return followingSeenAt_ != 0; }
  // The StructureError of a count line that announces more records than the section
  // holds (see readIntoFollowingSection); detail, when given, is added to the message.
  StructureError countTooLarge(const std::string& detail) const;

  // One call per import rule; each consumes exactly one line, except readMemo.
  std::int32_t readInteger() { return rules::integer(readLine()); }
  std::optional<std::int32_t> readIntegerOrNull() { return rules::integerOrNull(readLine()); }
  std::int32_t readIntegerOrZero() { return rules::integerOrZero(readLine()); }
  double readNumberOrZero() { return rules::numberOrZero(readLine()); }
  std::optional<double> readNumberOrNull() { return rules::numberOrNull(readLine()); }
  std::optional<Date> readDateOrNull() { return rules::dateOrNull(readLine()); }
  std::string readText() { return readLine(); }
  std::optional<std::string> readTextOrNull() { return rules::textOrNull(readLine()); }
  std::optional<std::string> readTrimmedTextOrNull() { return rules::trimmedTextOrNull(readLine()); }
  bool readFlagS() { return rules::flagS(readLine()); }
  bool readFlagT() { return rules::flagT(readLine()); }
  void skipLine() { readLine(); }

  // Reads lines up to and including the end-of-memo marker and joins them with "\n".
  // Empty lines before the first text line are dropped (the separator is only added
  // once the result holds something). Throws StructureError (Kind::Truncated) when the
  // data ends before the marker.
  std::string readMemo();

  // The section being read (empty in the file header).
  const std::string& currentSection() const { return section_; }

 private:
  enum class Position { FileHeader, BeforeSection, InSection };

  explicit ExportReader(std::unique_ptr<std::istream> in,
                        TextDecoder::Detection detection = TextDecoder::Detection::WholeFile);
  std::string whereText() const;
  StructureError lineTooLong() const;
  bool moreData();
  // Decodes the next line of the data into out; false at the end of the data.
  bool decodeLine(std::string& out);
  // The line `ahead` lines after the current position without consuming it, or nullptr
  // when the data ends before it.
  const std::string* peekLine(std::size_t ahead);
  StructureError countMismatch(const std::string& cause) const;

  std::unique_ptr<std::istream> in_;
  TextDecoder decoder_;
  std::int32_t pending_ = -2;  // one code point of look-ahead; -2 = none
  bool exhausted_ = false;
  bool lastLineUnterminated_ = false;
  long lineNumber_ = 0;
  Position position_ = Position::FileHeader;
  std::string section_;
  std::deque<std::string> lookahead_;  // lines decoded by peekLine, not yet returned
  bool followingKnown_ = false;
  std::string following_;
  long followingSeenAt_ = 0;  // line of the current section that was the following header
  long countLine_ = 0;
  std::int32_t count_ = 0;
};

}  // namespace exportfile
