// Writes one legacy archive to one export file: the total of the counted tables (header
// line 1), the department flag (header line 2), then the sections in file order, each
// through its registered writer. The output exists afterwards only if all went well.
//
// The sections are written in file order as far as writers are registered: the export
// stops, without error, before the first section that has no writer yet. The importer
// reads a file up to its last section present, so a partial product still round-trips.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace legacy_archive {
class Archive;
}
namespace platform {
class UiPort;
}

namespace estrai {

struct ExportOptions {
  // Whether the legacy copy has the retail-sales module (the department question).
  bool retailSalesModule = false;
  // Told once per complete export file: its path and how many characters Windows-1252
  // could not hold (written as "?"). The command line's migration report uses it.
  std::function<void(const std::string& outputPath, long replacedCharacters)> fileWritten;
};

// The 41 tables whose record counts make the total of header line 1.
const std::vector<std::string>& countedTables();

// Sum of the record counts of the counted tables. A missing table is an error.
long totalRecordCount(legacy_archive::Archive& archive);

class SectionWriterRegistry;

class ExportDriver {
 public:
  // writers: by default every writer of sections/*.cpp.
  ExportDriver(platform::UiPort& ui, ExportOptions options);
  ExportDriver(platform::UiPort& ui, ExportOptions options, const SectionWriterRegistry& writers);

  // Opens the archive exclusively and read-only and writes the export file. On any error
  // the output file is closed and deleted, then the error is rethrown.
  void exportArchive(const std::string& archivePath, const std::string& outputPath);

 private:
  void writeExport(legacy_archive::Archive& archive, const std::string& outputPath);

  platform::UiPort& ui_;
  ExportOptions options_;
  const SectionWriterRegistry& writers_;
};

}  // namespace estrai
