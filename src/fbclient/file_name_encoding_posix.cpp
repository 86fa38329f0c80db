#include "fbclient/file_name_encoding.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <initializer_list>

namespace fbclient {
namespace engine {

namespace {

bool CharacterTypeIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

// On POSIX the client and the embedded engine pass each name through the character type
// of the process on its way to the file system, and a process that never chose a locale
// has the ASCII one: a folder such as "Società" then cannot be named at all. So the
// character type becomes a UTF-8 one, the user's own when it is, else C.UTF-8. Numbers,
// messages and collation keep their locale.
void PrepareUtf8FileNames() {
  if (CharacterTypeIsUtf8()) return;
  for (const char* name : {"", "C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, name) != nullptr && CharacterTypeIsUtf8()) return;
  }
}

}  // namespace engine
}  // namespace fbclient
