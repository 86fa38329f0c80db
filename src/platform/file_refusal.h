// Why a path cannot be read as a regular file, in the user's words. Internal to
// src/platform.
#pragma once

#include <string>

#include <sys/types.h>

namespace platform {

// "è una cartella, non un file", "è una pipe (FIFO), non un file", ...
std::string notAFileReason(mode_t mode);
// "il file non esiste", "permesso negato", or the system's text.
std::string cannotOpenReason(int error);

}  // namespace platform
