/*
 * Turns exceptions into readable text that is always valid UTF-8. Database errors, Firebird client
 * errors and standard exceptions each give their own what() text, passed through ToValidUtf8.
 * Bytes that do not form valid UTF-8 are treated as Latin-1 characters and re-encoded.
 */
#include "z-altro/importa_dunvexc/error_description.h"

#include "fbclient/exceptions.h"
#include "mvdb/errors.h"

namespace importa {

namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0.
std::size_t utf8SequenceLength(const std::string& text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length;
  unsigned minimum;
  // ASCII bytes are single-byte sequences; any other lead byte must match a 2-, 3- or 4-byte
  // pattern, otherwise the byte is invalid.
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) { length = 2; minimum = 0x80; }
  else if ((lead & 0xF0) == 0xE0) { length = 3; minimum = 0x800; }
  else if ((lead & 0xF8) == 0xF0) { length = 4; minimum = 0x10000; }
  else return 0;
  if (i + length > text.size()) return 0;
  // The lead byte keeps 7 - length payload bits. For example, E2 82 AC gives 0x02, then 0x82, then
  // 0x20AC, which is at least 0x800, so the length is 3.
  unsigned code = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms (C0 80 decodes to 0, below 0x80), values above U+10FFFF and UTF-16 surrogate
  // values are rejected.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string ToValidUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8SequenceLength(text, i);
    if (length > 0) {
      out.append(text, i, length);
      i += length;
    } else {
      // An invalid byte becomes a two-byte character. For example, a lone E9 becomes C3 A9, so the
      // output never fails UTF-8 validation.
      const auto latin1 = static_cast<unsigned char>(text[i++]);
      out += static_cast<char>(0xC0 | (latin1 >> 6));
      out += static_cast<char>(0x80 | (latin1 & 0x3F));
    }
  }
  return out;
}

std::string DescribeException(std::exception_ptr error) {
  try {
    // A null pointer skips the rethrow and gets the generic text at the end.
    if (error) std::rethrow_exception(error);
  } catch (const MVDB::CDataErrorException& e) {
    // A database error of kind Unavailable is prefixed with the connection-failure line.
    if (e.GetErrorKind() == MVDB::Unavailable) return "Impossibile connettersi al server\n\n" + ToValidUtf8(e.what());
    return ToValidUtf8(e.what());
  } catch (const fbclient::Exception& e) {
    return ToValidUtf8(e.what());
  } catch (const std::exception& e) {
    return ToValidUtf8(e.what());
  } catch (...) {
  }
  // This is also reached by exceptions of any type not listed above.
  return "Non ci sono descrizioni disponibili per questo errore.";
}

}  // namespace importa
