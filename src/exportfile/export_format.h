// Fixed texts of the export file, shared by the writer and the reader.
#pragma once

namespace exportfile {

// The line that closes every memo value. Held here in UTF-8; in the file the pound
// sign is the single Windows-1252 byte 0xA3, and the reader decodes it back to this.
inline constexpr const char kEndOfMemoMarker[] =
    "@#\xC2\xA3$%&/()=?<>FINE MEMO@#\xC2\xA3$%&/()=?<>";

// First line of a multi-company index file (an export file starts with a count instead).
inline constexpr const char kMultiCompanyTag[] = "MULTIAZIENDA";

// Line end written after every line.
inline constexpr const char kLineEnd[] = "\r\n";

}  // namespace exportfile
