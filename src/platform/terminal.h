// Whether a person watches the program's error stream: progress bars are drawn only then.
#pragma once

namespace platform {

// True when stderr is a terminal (a console window on Windows).
bool stderrIsTerminal();

}  // namespace platform
