/*
 * Decodes the bytes of an export file into Unicode code points and converts whole strings between
 * UTF-8 and Windows-1252. TextDecoder's constructor first reads any byte order mark. Without one,
 * it checks the rest of the source as strict UTF-8 and falls back to Windows-1252 when the check
 * fails or the caller asks for the file as written. next() then returns one code point per call
 * from buf_, which fill() tops up in 64 KiB blocks; it gives -1 at the end and U+FFFD for units it
 * cannot decode. The free functions use the same strict validator, so the detection and the
 * conversions agree on what counts as UTF-8.
 */
#include "exportfile/text_decoder.h"

#include "exportfile/export_format.h"

namespace exportfile {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr std::int32_t kReplacement = 0xFFFD;

// 0x80-0x9F of Windows-1252; the undefined bytes keep their own number.
constexpr std::int32_t kHighControlBlock[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Length of the valid UTF-8 sequence starting at p (n bytes available), 0 if invalid.
// Strict: no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t validUtf8Length(const unsigned char* p, std::size_t n, std::int32_t* cp) {
  unsigned char b0 = p[0];
  if (b0 < 0x80) { *cp = b0; return 1; }
  std::size_t len;
  std::int32_t value;
  // Strictness lives in the second byte's range: after E0 it must be at least A0 (else overlong),
  // after ED at most 9F (else a surrogate), after F0 at least 90, and after F4 at most 8F (else
  // above U+10FFFF).
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  // C0 and C1 are left out as lead bytes because they could only start overlong forms; for
  // example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
  if (b0 >= 0xC2 && b0 <= 0xDF) { len = 2; value = b0 & 0x1F; }
  else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3; value = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4; value = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut by the end of the data is invalid here; checkUtf8Block decides beforehand
  // whether to carry it into the next block instead.
  if (n < len) return 0;
  if (p[1] < lo || p[1] > hi) return 0;
  value = (value << 6) | (p[1] & 0x3F);
  for (std::size_t i = 2; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (p[i] & 0x3F);
  }
  *cp = value;
  return len;
}

// Length of the UTF-8 sequence a lead byte announces (0 for a byte no sequence starts with).
std::size_t announcedLength(unsigned char b0) {
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF) return 2;
  if (b0 >= 0xE0 && b0 <= 0xEF) return 3;
  if (b0 >= 0xF0 && b0 <= 0xF4) return 4;
  return 0;
}

// Checks p[0..n) as UTF-8. Returns false at the first invalid sequence; a sequence cut
// by the end of the block is left for the next one (*carried: its length), unless last.
bool checkUtf8Block(const unsigned char* p, std::size_t n, bool last, std::size_t* carried) {
  *carried = 0;
  std::size_t i = 0;
  while (i < n) {
    if (p[i] < 0x80) { ++i; continue; }
    const std::size_t want = announcedLength(p[i]);
    if (want == 0) return false;
    // For a cut sequence only the lead byte has been checked; its continuation bytes are checked
    // once the next block completes it. With last set, the cut sequence reaches validUtf8Length
    // and fails.
    if (n - i < want && !last) {
      *carried = n - i;
      return true;
    }
    std::int32_t cp;
    const std::size_t len = validUtf8Length(p + i, n - i, &cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  std::size_t carried = 0;
  // With last true, a sequence cut by the end of bytes makes the whole string invalid.
  return checkUtf8Block(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), true, &carried);
}

std::int32_t windows1252ToCodePoint(unsigned char byte) {
  // Only 0x80-0x9F differ from Latin-1; every other byte is its own code point.
  if (byte >= 0x80 && byte <= 0x9F) return kHighControlBlock[byte - 0x80];
  return byte;
}

int codePointToWindows1252(std::int32_t cp) {
  if (cp < 0) return -1;
  // 0x80-0x9F as code points are reached only through the table search below, so they map back to
  // a byte only if the table holds them.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return cp;
  for (int i = 0; i < 32; ++i) {
    if (kHighControlBlock[i] == cp) return 0x80 + i;
  }
  return -1;
}

void appendUtf8(std::string& out, std::int32_t cp) {
  if (cp < 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// replaced must point to a counter; it is increased once per '?' written and never reset.
std::string utf8ToWindows1252(std::string_view utf8, long* replaced) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  std::size_t n = utf8.size();
  std::string out;
  out.reserve(n);
  for (std::size_t i = 0; i < n;) {
    if (p[i] < 0x80) { out.push_back(static_cast<char>(p[i])); ++i; continue; }
    std::int32_t cp;
    std::size_t len = validUtf8Length(p + i, n - i, &cp);
    int byte = len == 0 ? -1 : codePointToWindows1252(cp);
    // An invalid sequence and a valid character with no Windows-1252 byte both become '?'; the
    // invalid case advances a single byte, so the next byte is tried as a new lead.
    if (byte < 0) {
      out.push_back('?');
      ++*replaced;
    } else {
      out.push_back(static_cast<char>(byte));
    }
    i += len == 0 ? 1 : len;
  }
  return out;
}

std::string decodeWholeUtf8OrWindows1252(const std::string& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  std::size_t start = 0;
  // The UTF-8 mark is dropped only from the UTF-8 result; the Windows-1252 branch below converts
  // every byte from the first.
  if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) start = 3;
  if (isValidUtf8(std::string_view(bytes).substr(start))) return bytes.substr(start);
  std::string out;
  out.reserve(n + n / 8);
  for (std::size_t i = 0; i < n; ++i) appendUtf8(out, windows1252ToCodePoint(p[i]));
  return out;
}

TextDecoder::TextDecoder(std::istream& in, Detection detection) : in_(&in) {
  detectByteOrderMark();
  if (form_ != Form::Utf8) return;
  // Only the form Utf8 is reconsidered, so a byte order mark fixes the form. AsWritten skips the
  // scan and reads a file without a mark as Windows-1252.
  if (detection == Detection::AsWritten || !restIsUtf8()) form_ = Form::Windows1252;
}

bool decodedAsWritten(std::istream& in) {
  const TextDecoder decoder(in);
  // True when the default detection reads the same characters as a reading as written: the form is
  // not Utf8, or it is Utf8 but no byte of 0x80 or above was seen, where both readings agree.
  return decoder.form() != TextDecoder::Form::Utf8 || !decoder.sawHighBytes();
}

bool TextDecoder::restIsUtf8() {
  // What detectByteOrderMark() buffered is checked first, then the rest of the source.
  std::vector<unsigned char> block(buf_.begin() + static_cast<std::ptrdiff_t>(pos_), buf_.end());
  for (const unsigned char byte : block) highBytes_ = highBytes_ || byte >= 0x80;
  // When fill() already met the end, the buffered bytes are the whole rest and are checked at once
  // as the last block.
  if (eof_) return isValidUtf8(std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));

  const std::istream::pos_type resume = in_->tellg();
  // tellg() gives -1 for a source that cannot seek; then the bytes read here are kept in buf_ for
  // decoding instead of being read again.
  const bool seekable = resume != std::istream::pos_type(-1);
  bool valid = true;
  bool sourceEnded = false;
  std::size_t lineBytes = 0;  // bytes since the last line end
  for (bool last = false; !last && valid;) {
    std::size_t old = block.size();
    block.resize(old + kBlockSize);
    in_->read(reinterpret_cast<char*>(block.data() + old), kBlockSize);
    const std::size_t got = static_cast<std::size_t>(in_->gcount());
    block.resize(old + got);
    // A source that cannot seek back keeps what this pass read for the decoding.
    if (!seekable) buf_.insert(buf_.end(), block.begin() + static_cast<std::ptrdiff_t>(old), block.end());
    last = sourceEnded = got == 0 || !*in_;
    std::size_t carried = 0;
    valid = checkUtf8Block(block.data(), block.size(), last, &carried);
    for (std::size_t i = old; i < block.size() && !highBytes_; ++i) highBytes_ = block[i] >= 0x80;
    // A line longer than any export file holds ends the reading there (the reader
    // refuses it), so nothing behind it has a say; a device of zeros ends this pass too.
    for (std::size_t i = old; i < block.size(); ++i) {
      // lineBytes carries across blocks, so a line spread over two blocks is measured whole;
      // passing kMaxLineBytes stops the pass after this block.
      lineBytes = (block[i] == '\r' || block[i] == '\n') ? 0 : lineBytes + 1;
      if (lineBytes > kMaxLineBytes) last = true;
    }
    // Only the tail of a cut sequence stays in block, and the next read appends after it, so the
    // sequence is checked whole.
    block.erase(block.begin(), block.end() - static_cast<std::ptrdiff_t>(carried));
  }
  // A seekable source is cleared of its end state and rewound to where this pass began, so fill()
  // reads those bytes again. A source that cannot seek sets eof_ only when the pass reached its
  // real end, not at a line-length stop.
  if (seekable) {
    in_->clear();
    in_->seekg(resume);
  } else if (sourceEnded) {
    eof_ = true;
  }
  return valid;
}

bool TextDecoder::fill(std::size_t wanted) {
  while (buf_.size() - pos_ < wanted) {
    if (eof_) return false;
    // Consumed bytes are dropped before each read, so buf_ does not keep what next() has already
    // returned.
    if (pos_ > 0) {
      buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(pos_));
      pos_ = 0;
    }
    std::size_t old = buf_.size();
    buf_.resize(old + kBlockSize);
    in_->read(reinterpret_cast<char*>(buf_.data() + old), kBlockSize);
    std::size_t got = static_cast<std::size_t>(in_->gcount());
    buf_.resize(old + got);
    // A short read sets eof_; the bytes it did get are still used, and later calls return false
    // once fewer than wanted remain.
    if (got == 0 || !*in_) eof_ = true;
  }
  return true;
}

void TextDecoder::detectByteOrderMark() {
  // The result is ignored because each test below checks n first. UTF-32 LE is tested before
  // UTF-16 LE because its mark begins with the UTF-16 LE mark.
  fill(4);
  std::size_t n = buf_.size() - pos_;
  const unsigned char* p = buf_.data() + pos_;
  if (n >= 4 && p[0] == 0xFF && p[1] == 0xFE && p[2] == 0 && p[3] == 0) {
    form_ = Form::Utf32LE; pos_ += 4;
  } else if (n >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 0xFE && p[3] == 0xFF) {
    form_ = Form::Utf32BE; pos_ += 4;
  } else if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
    form_ = Form::Utf16LE; pos_ += 2;
  } else if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
    form_ = Form::Utf16BE; pos_ += 2;
  } else if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
    form_ = Form::Utf8Bom; pos_ += 3;
  }
}

std::int32_t TextDecoder::nextUtf8() {
  if (!fill(1)) return -1;
  const unsigned char* p = buf_.data() + pos_;
  if (p[0] < 0x80) { ++pos_; return p[0]; }
  // Near the end fill(4) may fail; validUtf8Length then sees only the remaining bytes, and a cut
  // sequence yields one U+FFFD per byte.
  fill(4);
  p = buf_.data() + pos_;
  std::int32_t cp;
  std::size_t len = validUtf8Length(p, buf_.size() - pos_, &cp);
  if (len == 0) {
    ++pos_;  // a file that announced UTF-8 with its mark: a bad byte is just unreadable
    return kReplacement;
  }
  pos_ += len;
  return cp;
}

std::int32_t TextDecoder::next() {
  switch (form_) {
    case Form::Windows1252: {
      if (!fill(1)) return -1;
      return windows1252ToCodePoint(buf_[pos_++]);
    }
    case Form::Utf8:
    case Form::Utf8Bom:
      return nextUtf8();
    case Form::Utf16LE:
    case Form::Utf16BE: {
      bool le = form_ == Form::Utf16LE;
      auto unit = [&](std::size_t at) -> std::int32_t {
        const unsigned char* p = buf_.data() + pos_ + at;
        return le ? (p[0] | (p[1] << 8)) : ((p[0] << 8) | p[1]);
      };
      if (!fill(2)) {
        // A trailing part unit of a truncated source is consumed as one U+FFFD before the end is
        // reported.
        if (buf_.size() > pos_) { pos_ = buf_.size(); return kReplacement; }
        return -1;
      }
      std::int32_t u = unit(0);
      if (u >= 0xD800 && u <= 0xDBFF) {
        if (fill(4)) {
          std::int32_t u2 = unit(2);
          if (u2 >= 0xDC00 && u2 <= 0xDFFF) {
            pos_ += 4;
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            return 0x10000 + ((u - 0xD800) << 10) + (u2 - 0xDC00);
          }
        }
        // A high surrogate without a low one is replaced, and only its own two bytes are consumed,
        // so the next unit is read on its own.
        pos_ += 2;
        return kReplacement;
      }
      pos_ += 2;
      if (u >= 0xDC00 && u <= 0xDFFF) return kReplacement;
      return u;
    }
    case Form::Utf32LE:
    case Form::Utf32BE: {
      if (!fill(4)) {
        if (buf_.size() > pos_) { pos_ = buf_.size(); return kReplacement; }
        return -1;
      }
      const unsigned char* p = buf_.data() + pos_;
      std::uint32_t u = form_ == Form::Utf32LE
          ? (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24)
          : (std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[0]) << 24);
      pos_ += 4;
      // Values past U+10FFFF and surrogate values are not code points, so they are replaced.
      if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return kReplacement;
      return static_cast<std::int32_t>(u);
    }
  }
  return -1;
}

}  // namespace exportfile
