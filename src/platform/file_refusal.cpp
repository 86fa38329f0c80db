/*
 * Turns a stat mode or an errno value into the lower-case Italian reason shown to the user when a
 * path cannot be read as a regular file; the open functions of src/platform put it into their own
 * messages.
 */
#include "platform/file_refusal.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace platform {

std::string notAFileReason(mode_t mode) {
  if (S_ISDIR(mode)) return "è una cartella, non un file";
#ifdef S_ISFIFO
  if (S_ISFIFO(mode)) return "è una pipe (FIFO), non un file";
#endif
#ifdef S_ISSOCK
  if (S_ISSOCK(mode)) return "è un socket, non un file";
#endif
  // Tested after the FIFO and socket cases; a mode that no test matches gets the plain fallback.
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "è un dispositivo, non un file";
  return "non è un file";
}

// ENOENT and the two permission errors have fixed wording; any other errno gets the system's own
// text in parentheses.
std::string cannotOpenReason(int error) {
  if (error == ENOENT) return "il file non esiste";
  if (error == EACCES || error == EPERM) return "permesso negato";
  return std::string("impossibile aprire il file (") + std::strerror(error) + ")";
}

}  // namespace platform
