/*
 * Reports whether descriptor 2 is attached to a console, using the Windows CRT _isatty call.
 */
#include "platform/terminal.h"

#include <io.h>

namespace platform {

bool stderrIsTerminal() { return _isatty(2) != 0; }

}  // namespace platform
