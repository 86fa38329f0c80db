#include "legacy_archive/access_functions.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace legacy_archive {
namespace {

// Next code point of a UTF-8 text; malformed bytes count as themselves so that any byte
// string still has a total order.
char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end) {
  unsigned char c = *p++;
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (extra == 0 || end - p < extra) return c;
  char32_t cp = c & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    if ((p[i] & 0xC0) != 0x80) return c;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  p += extra;
  return cp;
}

// Lower case of the letters an Italian archive can hold: Latin-1, Latin Extended-A, Greek
// and Cyrillic capitals. Everything else compares as it is.
char32_t foldCase(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130) return 'i';
    if (c == 0x178) return 0xFF;
    bool evenUpper = (c <= 0x137) || (c >= 0x14A && c <= 0x177);
    bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (evenUpper && c % 2 == 0) return c + 1;
    if (oddUpper && c % 2 == 1) return c + 1;
    return c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

int compareFolded(const unsigned char* a, int na, const unsigned char* b, int nb) {
  const unsigned char* ea = a + na;
  const unsigned char* eb = b + nb;
  while (a < ea && b < eb) {
    char32_t ca = foldCase(nextCodePoint(a, ea));
    char32_t cb = foldCase(nextCodePoint(b, eb));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a < ea) return 1;
  if (b < eb) return -1;
  return 0;
}

int collate(void*, int na, const void* a, int nb, const void* b) {
  return compareFolded(static_cast<const unsigned char*>(a), na, static_cast<const unsigned char*>(b), nb);
}

// LEN counts characters, not bytes; Null stays Null. Numbers are measured in their text form.
void lenFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const unsigned char* p = sqlite3_value_text(argv[0]);
  int n = sqlite3_value_bytes(argv[0]);
  std::int64_t chars = 0;
  for (int i = 0; i < n; ++i)
    if ((p[i] & 0xC0) != 0x80) ++chars;
  sqlite3_result_int64(ctx, chars);
}

// StrComp(a, b[, compare]): -1, 0 or 1; compare 0 (the default) compares exactly, 1
// without letter case. Null when a text is Null.
void strCompFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL ||
      (argc == 3 && sqlite3_value_type(argv[2]) == SQLITE_NULL)) {
    sqlite3_result_null(ctx);
    return;
  }
  const unsigned char* a = sqlite3_value_text(argv[0]);
  const int na = sqlite3_value_bytes(argv[0]);
  const unsigned char* b = sqlite3_value_text(argv[1]);
  const int nb = sqlite3_value_bytes(argv[1]);
  int order = 0;
  if (argc == 3 && sqlite3_value_int64(argv[2]) == 1) {
    order = compareFolded(a, na, b, nb);
  } else {
    // UTF-8 bytes sort as their code points do.
    const int common = std::memcmp(a, b, static_cast<std::size_t>(na < nb ? na : nb));
    order = common != 0 ? common : na - nb;
  }
  sqlite3_result_int(ctx, order < 0 ? -1 : order > 0 ? 1 : 0);
}

}  // namespace

int compareAccessText(const std::string& a, const std::string& b) {
  return compareFolded(reinterpret_cast<const unsigned char*>(a.data()), static_cast<int>(a.size()),
                       reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()));
}

void registerAccessFunctions(sqlite3* db) {
  if (sqlite3_create_collation(db, kAccessTextCollation, SQLITE_UTF8, nullptr, collate) != SQLITE_OK ||
      sqlite3_create_function(db, "LEN", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, lenFunction, nullptr,
                              nullptr) != SQLITE_OK ||
      sqlite3_create_function(db, "StrComp", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, strCompFunction, nullptr,
                              nullptr) != SQLITE_OK ||
      sqlite3_create_function(db, "StrComp", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, strCompFunction, nullptr,
                              nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db));
  }
}

}  // namespace legacy_archive
