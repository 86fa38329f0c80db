// Fuzz target: the archive loader on arbitrary bytes taken as "Dunvex.mdb". Every table
// the catalogue lists is read and walked. Refusals (ArchiveError) are the expected
// answer to damage; crashes, hangs and leaks are faults.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "legacy_archive/archive.h"

namespace {

// The folder and file every run writes, made once. Plain buffers: they must outlive the
// exit handler that removes them.
char scratchDir[] = "/tmp/archive-fuzz-XXXXXX";
char scratchPath[sizeof scratchDir + 16];

void removeScratch() {
  std::remove(scratchPath);
  rmdir(scratchDir);
}

std::string scratchFile() {
  if (scratchPath[0] == 0) {
    if (!mkdtemp(scratchDir)) std::abort();
    std::snprintf(scratchPath, sizeof scratchPath, "%s/Dunvex.mdb", scratchDir);
    std::atexit(removeScratch);
    // libmdb prints page dumps of damaged files on stdout; libFuzzer reports on stderr.
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  }
  return scratchPath;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = scratchFile();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  try {
    auto archive = legacy_archive::Archive::open(path);
    for (const auto& name : archive->tableNames()) {
      auto rows = archive->openQuery("SELECT * FROM [" + name + "]");
      const std::size_t fields = rows->fieldNames().size();
      for (; !rows->eof(); rows->moveNext())
        for (std::size_t i = 0; i < fields; ++i) rows->fieldAt(i);
    }
  } catch (const std::exception&) {
  }
  return 0;
}
