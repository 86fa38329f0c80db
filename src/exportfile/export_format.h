// Fixed texts of the export file, shared by the writer and the reader.
#pragma once

#include <cstddef>

namespace exportfile {

// The line that closes every memo value. Held here in UTF-8; in the file the pound
// sign is the single Windows-1252 byte 0xA3, and the reader decodes it back to this.
inline constexpr const char kEndOfMemoMarker[] =
    "@#\xC2\xA3$%&/()=?<>FINE MEMO@#\xC2\xA3$%&/()=?<>";

// First line of a multi-company index file (an export file starts with a count instead).
inline constexpr const char kMultiCompanyTag[] = "MULTIAZIENDA";

// The line ExportWriter::endFile() may add after the last section: "ÿ" in UTF-8, the
// byte 0xFF in the file, which no UTF-8 text holds.
inline constexpr const char kWindows1252Mark[] = "\xC3\xBF";

// Line end written after every line.
inline constexpr const char kLineEnd[] = "\r\n";

// The longest line the reader accepts, in bytes of its UTF-8 text. The longest line of
// a valid file is a memo line: a memo is written as stored, and only its own line
// breaks end lines, so a note without line breaks is one line. The extractor refuses a
// memo of 1 MiB of UTF-8 or more (the archive reader cannot read further), ordinary texts
// hold at most 255 characters, and a line read back takes no more UTF-8 than the text
// it was written from. A line four times longer is no export file's: a device or a
// damaged file that never ends a line, which must not make the reader grow without end.
inline constexpr std::size_t kMaxLineBytes = 4u << 20;

}  // namespace exportfile
