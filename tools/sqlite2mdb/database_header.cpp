#include "database_header.h"

#include <cstring>
#include <utility>

#include "jet4_layout.h"

namespace jet4 {
namespace {

constexpr std::size_t kMaskedStart = 0x18;
constexpr std::size_t kMaskedLength = 128;
constexpr std::uint8_t kHeaderKey[4] = {0xc7, 0xda, 0x39, 0x6b};

void rc4(const std::uint8_t* key, std::size_t keyLength, std::uint8_t* data, std::size_t length) {
  std::uint8_t s[256];
  for (int i = 0; i < 256; ++i) s[i] = static_cast<std::uint8_t>(i);
  for (int i = 0, j = 0; i < 256; ++i) {
    j = (j + s[i] + key[i % keyLength]) & 0xff;
    std::swap(s[i], s[j]);
  }
  for (std::size_t n = 0, i = 0, j = 0; n < length; ++n) {
    i = (i + 1) & 0xff;
    j = (j + s[i]) & 0xff;
    std::swap(s[i], s[j]);
    data[n] ^= s[(s[i] + s[j]) & 0xff];
  }
}

}  // namespace

void buildDatabaseHeader(std::uint8_t* page) {
  std::memset(page, 0, kPageSize);
  page[0] = kPageDatabaseDefinition;
  page[1] = 0x01;
  std::memcpy(page + 4, "Standard Jet DB", 15);
  page[0x14] = 0x01;                 // Jet 4
  put16(page + 0x3c, 1252);          // code page
  // 0x3e: page-encryption key, zero: the pages are stored in clear.
  // 0x42: database password, empty; 0x72: creation date, zero, so no password mask.
  put16(page + 0x6e, 0x0409);        // "General" sort order
  rc4(kHeaderKey, sizeof kHeaderKey, page + kMaskedStart, kMaskedLength);
}

}  // namespace jet4
