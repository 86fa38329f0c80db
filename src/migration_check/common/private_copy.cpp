#include "migration_check/common/private_copy.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/atomic_output_file.h"

namespace migration_check {

void CopyDatabasePrivately(const std::string& databaseFile, const std::string& copyFile) {
  std::ifstream in(std::filesystem::u8path(databaseFile), std::ios::binary);
  if (!in) throw PrivateCopyError("Impossibile leggere il database Kaltro " + databaseFile + ".");
  try {
    // A new file of the owner alone, whatever the original's mode.
    platform::AtomicOutputFile out(copyFile);
    std::vector<char> buffer(1u << 20);
    while (in) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      if (in.gcount() > 0) out.stream().write(buffer.data(), in.gcount());
    }
    if (in.bad()) throw PrivateCopyError("Errore di lettura del database Kaltro " + databaseFile + ".");
    out.commit();
  } catch (const platform::OutputFileError& error) {
    throw PrivateCopyError("Impossibile fare la copia privata del database Kaltro " + databaseFile + ": " +
                           error.what());
  }
}

}  // namespace migration_check
