// Keeps a library's chatter off the process's standard output. Some libraries (libmdb
// among them) print diagnostics and hex dumps with printf on damaged input; where our
// standard output carries results (migra_dunvex query), such lines would corrupt them.
//
//   {
//     platform::StdoutDiversion quiet;  // fd 1 now writes to standard error
//     mdb_read_table(...);
//   }                                   // fd 1 is the real standard output again
//
// The diversion is process-wide (it moves file descriptor 1) and nests: the outermost
// one diverts and restores, inner ones only count. Whatever another thread writes to
// standard output meanwhile goes to standard error too.
#pragma once

namespace platform {

class StdoutDiversion {
 public:
  // Flushes what was written so far to the real standard output, then points file
  // descriptor 1 at standard error (at /dev/null when standard error is closed).
  // Throws std::runtime_error when the descriptor cannot be moved.
  StdoutDiversion();
  // Flushes the diverted output to standard error and restores file descriptor 1.
  ~StdoutDiversion();
  StdoutDiversion(const StdoutDiversion&) = delete;
  StdoutDiversion& operator=(const StdoutDiversion&) = delete;
};

}  // namespace platform
