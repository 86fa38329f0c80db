// Opening a file the migration reads whole (an export file, a multi-company index):
// only a regular file is opened. A FIFO would wait for a writer that never comes and a
// device could act on being opened, so anything else is refused at once, by name.
#pragma once

#include <istream>
#include <memory>
#include <string>

namespace platform {

// path opened for reading in binary mode. Throws std::runtime_error with the Italian
// text "Impossibile aprire il file <path>: <why>" (why as fileRefusal gives it) when
// path is missing, unreadable or not a regular file.
std::unique_ptr<std::istream> openInputFile(const std::string& path);

// Why path cannot be read as a regular file, in lower-case Italian ("il file non
// esiste", "è una pipe (FIFO), non un file", ...); empty when it can be opened.
// Symbolic links are followed, as an open would.
std::string fileRefusal(const std::string& path);

}  // namespace platform
