// Company codes: the text after "AZ_" in a legacy company folder's name. The code names
// the company in the index file (one line of its own) and, on the Kaltro side, the
// database file "Kaltro_" + code + ".fdb" inside the Kaltro folder; so a code must be one
// plain line and one plain file name. The extractor refuses what this rule refuses, before
// anything is written, so that no index file ever lists a code the import cannot use.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace exportfile {

// The longest file name the file systems of both platforms accept, in bytes.
constexpr std::size_t kMaxFileNameBytes = 255;

// Why the code cannot name a company, as the end of an Italian sentence ("contiene
// \"..\""), or "" when it can. Refused: an empty code, control characters (CR and LF
// included), folder separators, ":" (a drive, or "server:path" for Firebird), "..", a
// blank at either end or a dot at the end (Windows drops them from folder names, so the
// legacy platform cannot have written such a folder), and a code whose file name
// "Kaltro_" + code + ".fdb" is longer than kMaxFileNameBytes. The extractor refuses such
// a folder, the importer such a line of an index file.
std::string companyCodeProblem(const std::string& code);

// The part of that rule about the code's characters alone (control characters, folder
// separators, ":", ".."): what makes "Kaltro_" + code + ".fdb" more than one plain file
// name. The importer checks lengths against the Kaltro folder and the register itself.
std::string companyCodeCharacterProblem(const std::string& code);

// The UTF-8 text with letters folded as Windows compares file names (ASCII and the
// accented Latin-1 letters); other bytes unchanged.
std::string foldFileNameCase(const std::string& utf8);

// The first two positions whose texts are equal but for letter case (by
// foldFileNameCase), or nothing.
std::optional<std::pair<std::size_t, std::size_t>> findEqualButForCase(const std::vector<std::string>& texts);

// The text with control characters shown as \xNN, for messages that name a folder.
std::string printableName(const std::string& text);

}  // namespace exportfile
