// Turns the bytes of an export file into Unicode code points, one at a time, reading
// its source in blocks (export files of large archives do not need to fit in memory).
//
// Detection, once for the whole file: a byte-order mark (UTF-32 LE/BE, UTF-16 LE/BE,
// UTF-8) selects that form and is skipped. Without one, the file is UTF-8 only when all
// of it is valid UTF-8; otherwise every byte is one Windows-1252 character, from the
// first to the last. A first pass over the bytes decides (it stops at the first invalid
// sequence), then the decoding starts again from the beginning: Windows-1252 texts whose
// bytes happen to form UTF-8 ("PIÙ…" is D9 85, the UTF-8 of an Arabic letter) are not
// taken for UTF-8 because the rest of the file shows what it is. Windows-1252 rather
// than ISO-8859-1: the extractor writes Windows-1252, and its 0x80-0x9F characters
// ("€", typographic quotes, dashes) would otherwise arrive as control characters. The
// five bytes Windows-1252 leaves undefined map to the code point of the same number.
//
// The first pass reads the source in blocks and seeks back; it ends at the first invalid
// sequence, at the end of the data, or at a line longer than any export file holds
// (kMaxLineBytes: the reader stops there). A source that cannot seek (a pipe) keeps in
// memory what the first pass read.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace exportfile {

class TextDecoder {
 public:
  enum class Form { Utf8, Windows1252, Utf8Bom, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

  // How the form of a file without a byte-order mark is decided.
  enum class Detection {
    WholeFile,  // the first pass above
    // Windows-1252, the extractor's own form, without a first pass: for a file read
    // while it is still being written, which has no whole to look at yet. Whether the
    // first pass would have agreed is asked of the complete file (decodedAsWritten).
    AsWritten,
  };

  // Reads from in, from its current position; in must outlive the decoder. The form is
  // decided here (see above).
  explicit TextDecoder(std::istream& in, Detection detection = Detection::WholeFile);

  // Next code point, or -1 at the end of the data. Invalid units of a Unicode form
  // selected by a byte-order mark give U+FFFD.
  std::int32_t next();

  Form form() const { return form_; }
  // After a first pass that found the whole file valid UTF-8: whether it held any byte
  // above 0x7F (without one, UTF-8 and Windows-1252 read it alike).
  bool sawHighBytes() const { return highBytes_; }

 private:
  bool fill(std::size_t wanted);  // ensures wanted bytes are buffered, false at end
  void detectByteOrderMark();
  // The first pass: true when every byte from the current position on is valid UTF-8.
  // Leaves the source where it found it.
  bool restIsUtf8();
  std::int32_t nextUtf8();

  std::istream* in_;
  std::vector<unsigned char> buf_;
  std::size_t pos_ = 0;
  bool eof_ = false;
  bool highBytes_ = false;
  Form form_ = Form::Utf8;
};

// Whether the whole-file detection reads the file in `in` as a decoder with
// Detection::AsWritten did: the same byte-order mark, Windows-1252, or UTF-8 over bytes
// that are all ASCII. Reads as much of the file as the first pass does.
bool decodedAsWritten(std::istream& in);

// True when bytes (all of them) are valid UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF, no sequence cut at the end.
bool isValidUtf8(std::string_view bytes);

// The Unicode character of a Windows-1252 byte.
std::int32_t windows1252ToCodePoint(unsigned char byte);
// The Windows-1252 byte of a code point, or -1 when the code page has none.
int codePointToWindows1252(std::int32_t cp);
// Appends the UTF-8 form of cp.
void appendUtf8(std::string& out, std::int32_t cp);

// Converts UTF-8 to Windows-1252 bytes. Each character the code page lacks, and each
// byte of an invalid UTF-8 sequence, becomes "?" and adds 1 to *replaced.
std::string utf8ToWindows1252(std::string_view utf8, long* replaced);

// Decodes a whole buffer: UTF-8 when every byte sequence is valid UTF-8 (a UTF-8
// byte-order mark is dropped), otherwise every byte as Windows-1252. The way the
// multi-company index file is read.
std::string decodeWholeUtf8OrWindows1252(const std::string& bytes);

}  // namespace exportfile
