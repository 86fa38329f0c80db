// The file-size limit of the process (RLIMIT_FSIZE, "ulimit -f"). By default the system
// kills a process that writes past it (SIGXFSZ), without a word and with whatever it was
// writing left half done. Ignored, the write fails with EFBIG instead, which the file
// writers report as the Italian message of a file that reached its largest size.
#pragma once

namespace platform {

// Ignores SIGXFSZ for the whole process (and the programs it starts). Called first thing
// by every program of the migration; does nothing where the signal does not exist.
void ignoreFileSizeSignal();

}  // namespace platform
