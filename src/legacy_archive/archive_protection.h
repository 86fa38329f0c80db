// Whether an Access file is encrypted or protected by a database password, read from its
// header page. libmdb reads neither kind: an encrypted file looks like random pages, and
// a password-protected one is refused by Access itself without its password. Either must
// reach the user as what it is, not as a damaged archive.
// Internal to src/legacy_archive.
#pragma once

#include <cstddef>
#include <string>

namespace legacy_archive {

// header: the file's first bytes (at least kProtectionHeaderSize); jet4: format version
// above Jet 3. Returns "" for an open file, otherwise the reason as an Italian phrase
// ("cifrato", "protetto da password").
constexpr std::size_t kProtectionHeaderSize = 0x18 + 128;
std::string protectionOf(const unsigned char* header, bool jet4);

// False when a Jet 4 header's creation date (which masks the password) lies outside the
// days Access can hold, or is not a number: the header is damaged. Always true for Jet 3.
bool creationDateInCalendar(const unsigned char* header, bool jet4);

}  // namespace legacy_archive
