#include "exportfile/company_code.h"

#include <map>

#include "platform/kaltro_installation.h"

namespace exportfile {

namespace {

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// True when text is well-formed UTF-8 (no stray, overlong or surrogate sequences).
bool isUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    unsigned minimum = 0;
    if (lead < 0x80) length = 1;
    else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      minimum = 0x10000;
    } else return false;
    if (i + length > text.size()) return false;
    unsigned code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    if (length > 1 && (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) return false;
    i += length;
  }
  return true;
}

}  // namespace

std::string companyCodeProblem(const std::string& code) {
  if (code.empty()) return "è vuoto";
  if (std::string problem = companyCodeCharacterProblem(code); !problem.empty()) return problem;
  // Windows drops blanks and dots at the end of a file name and keeps a leading blank:
  // such a folder name cannot come from the legacy platform, and the register would
  // hold a name that differs from the file's in an invisible way.
  if (code.front() == ' ' || code.back() == ' ') return "inizia o finisce con uno spazio";
  if (code.back() == '.') return "finisce con un punto";
  const std::size_t fileName = platform::KaltroInstallation::companyDatabaseName(code).size();
  if (fileName > kMaxFileNameBytes) {
    return "è troppo lungo: il nome dell'archivio \"" +
           std::string(platform::KaltroInstallation::kCompanyDatabasePrefix) + "...\"" +
           platform::KaltroInstallation::kDatabaseSuffix + " supererebbe " + std::to_string(kMaxFileNameBytes) +
           " caratteri";
  }
  return "";
}

std::string companyCodeCharacterProblem(const std::string& code) {
  for (unsigned char c : code) {
    if (isControl(c)) return "contiene caratteri di controllo";
    if (c == '/' || c == '\\') return "contiene un separatore di cartella";
    if (c == ':') return "contiene \":\" (lettera di unità o nome di server)";
  }
  if (code.find("..") != std::string::npos) return "contiene \"..\"";
  // The database name and the register hold text: a byte that is no character there
  // would become "?" and the company would land in another file than its own.
  if (!isUtf8(code)) return "contiene byte che non formano caratteri validi (nome della cartella non in UTF-8)";
  return "";
}

std::string foldFileNameCase(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c + 32);
    } else if (c == 0xC3 && i + 1 < utf8.size()) {
      // U+00C0..U+00DE (but U+00D7, the multiplication sign) are the capitals of
      // U+00E0..U+00FE: in UTF-8 0xC3 0x80..0x9E against 0xC3 0xA0..0xBE.
      const unsigned char next = static_cast<unsigned char>(utf8[i + 1]);
      out += static_cast<char>(c);
      out += static_cast<char>(next >= 0x80 && next <= 0x9E && next != 0x97 ? next + 0x20 : next);
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::optional<std::pair<std::size_t, std::size_t>> findEqualButForCase(const std::vector<std::string>& texts) {
  std::map<std::string, std::size_t> seen;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto [at, added] = seen.emplace(foldFileNameCase(texts[i]), i);
    if (!added) return std::make_pair(at->second, i);
  }
  return std::nullopt;
}

std::string printableName(const std::string& text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (isControl(c)) {
      out += "\\x";
      out += digits[c >> 4];
      out += digits[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace exportfile
