#include "legacy_archive/archive_protection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "legacy_archive/stored_value.h"

namespace legacy_archive {
namespace {

// The header from 0x18 on is scrambled with RC4 under a fixed key; behind it lie the
// page-encryption key (0x3e) and the database password (0x42).
constexpr std::size_t kScrambledStart = 0x18;
constexpr unsigned char kHeaderKey[4] = {0xc7, 0xda, 0x39, 0x6b};
constexpr std::size_t kEncodingKeyOffset = 0x3e;
constexpr std::size_t kPasswordOffset = 0x42;
constexpr std::size_t kCreationDateOffset = 0x72;  // Jet 4 and later: masks the password

void rc4(const unsigned char* key, std::size_t keyLength, unsigned char* data, std::size_t length) {
  unsigned char s[256];
  for (int i = 0; i < 256; ++i) s[i] = static_cast<unsigned char>(i);
  for (int i = 0, j = 0; i < 256; ++i) {
    j = (j + s[i] + key[i % keyLength]) & 255;
    std::swap(s[i], s[j]);
  }
  for (std::size_t k = 0, i = 0, j = 0; k < length; ++k) {
    i = (i + 1) & 255;
    j = (j + s[i]) & 255;
    std::swap(s[i], s[j]);
    data[k] ^= s[(s[i] + s[j]) & 255];
  }
}

bool allZero(const unsigned char* p, std::size_t n) {
  return std::all_of(p, p + n, [](unsigned char c) { return c == 0; });
}

// The header page from 0x18 on, unscrambled.
std::vector<unsigned char> unscrambledHeader(const unsigned char* header, bool jet4) {
  const std::size_t scrambled = jet4 ? 128 : 126;
  std::vector<unsigned char> page(header, header + kScrambledStart + scrambled);
  rc4(kHeaderKey, sizeof kHeaderKey, page.data() + kScrambledStart, scrambled);
  return page;
}

double creationDays(const std::vector<unsigned char>& page) {
  double created;
  std::memcpy(&created, page.data() + kCreationDateOffset, sizeof created);
  return created;
}

}  // namespace

bool creationDateInCalendar(const unsigned char* header, bool jet4) {
  if (!jet4) return true;
  return accessDaysInRange(creationDays(unscrambledHeader(header, jet4)));
}

std::string protectionOf(const unsigned char* header, bool jet4) {
  std::vector<unsigned char> page = unscrambledHeader(header, jet4);

  if (!allZero(page.data() + kEncodingKeyOffset, 4)) return "cifrato";

  const std::size_t passwordSize = jet4 ? 40 : 20;
  unsigned char* password = page.data() + kPasswordOffset;
  if (jet4) {
    // Jet 4 masks the password with the whole days of the file's creation date.
    // A date outside the calendar is a damaged header (creationDateInCalendar): there
    // is no mask to take off.
    const double created = creationDays(page);
    if (!accessDaysInRange(created)) return "";
    const auto days = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::floor(created)));
    const unsigned char mask[4] = {static_cast<unsigned char>(days), static_cast<unsigned char>(days >> 8),
                                   static_cast<unsigned char>(days >> 16), static_cast<unsigned char>(days >> 24)};
    for (std::size_t i = 0; i < passwordSize; ++i) password[i] ^= mask[i % 4];
  }
  if (!allZero(password, passwordSize)) return "protetto da password";
  return "";
}

}  // namespace legacy_archive
