#include "migration_check/common/private_copy.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/atomic_output_file.h"

namespace migration_check {

void CopyDatabasePrivately(const std::string& databaseFile, const std::string& copyFile) {
  if (!std::ifstream(std::filesystem::u8path(databaseFile), std::ios::binary))
    throw PrivateCopyError("Impossibile leggere il database Kaltro " + databaseFile + ".");
  try {
    // A new file of the owner alone, whatever the original's mode; read and removed
    // within the run, so not made durable.
    platform::AtomicOutputFile out(copyFile);
    out.appendFileContents(databaseFile);
    out.commitScratch();
  } catch (const platform::OutputFileError& error) {
    throw PrivateCopyError("Impossibile fare la copia privata del database Kaltro " + databaseFile + ": " +
                           error.what());
  } catch (const std::runtime_error&) {
    throw PrivateCopyError("Errore di lettura del database Kaltro " + databaseFile + ".");
  }
}

}  // namespace migration_check
