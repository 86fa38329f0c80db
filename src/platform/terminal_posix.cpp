/*
 * Reports whether standard error is attached to a terminal, using the POSIX isatty call.
 */
#include "platform/terminal.h"

#include <unistd.h>

namespace platform {

bool stderrIsTerminal() { return isatty(STDERR_FILENO) != 0; }

}  // namespace platform
