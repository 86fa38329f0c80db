// Writes one legacy archive to one export file: the total of the counted tables (header
// line 1), the department flag (header line 2), then the sections in file order, each
// through its registered writer. The output appears at its path only when complete
// (platform::AtomicOutputFile): a failed or killed export leaves whatever was there.
//
// Every section of the file order must have a writer: a registry that lacks one is
// refused when the driver is made (SectionWriterRegistry::requireEverySection), so a
// short file can never pass for a complete one.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "extractor/core/written_change.h"

namespace legacy_archive {
class Archive;
}
namespace platform {
class GrowingFile;
class UiPort;
}

namespace extractor {

struct ExportOptions {
  // Whether the legacy copy has the retail-sales module (the department question).
  bool retailSalesModule = false;
  // Told once per complete export file: its path and how many characters Windows-1252
  // could not hold (written as "?"). The command line's migration report uses it.
  std::function<void(const std::string& outputPath, long replacedCharacters)> fileWritten;
  // Told for every value line written otherwise than stored (see WrittenChange).
  std::function<void(const WrittenChange& change)> valueChanged;
  // Where a multi-company export writes its company files ("MV_..."); empty: the system
  // temporary folder. A run gives its own private folder, emptied when it ends.
  std::string companyFilesFolder;
  // Told once per archive when its export file is complete at the output path, while the
  // archive is still open with its tables loaded (the record census is taken there, and a
  // reader of the file can start beside it); archivePath as exported. What it throws
  // fails the export, with the file already in place: the caller removes it.
  std::function<void(legacy_archive::Archive& archive, const std::string& archivePath)> sectionsWritten;
  // A memo holding a line equal to the end-of-memo marker cannot travel in the file
  // (the reader would end the memo there). true: the export goes on to the end, so that
  // every such memo is named, then refuses the archive with ExportPrecheckFailed (its
  // report lists them) and puts nothing at the output path. false (the pre-flight check
  // and the reconciliation, which read the file themselves): the file is completed with
  // those lines left out of their memo, and valueChanged is told of each memo.
  bool refuseMemoMarkerLines = true;
  // When set, told where the file is being written and when each section's lines have
  // reached it, so that another thread can read the file while it grows (the pre-flight
  // check's scan); finished as complete once the file is at its output path, as
  // abandoned when the export fails.
  std::shared_ptr<platform::GrowingFile> growingOutput;
};

// The 41 tables whose record counts make the total of header line 1.
const std::vector<std::string>& countedTables();

// Sum of the record counts of the counted tables. A missing table is an error.
long totalRecordCount(legacy_archive::Archive& archive);

class ExportContext;
class SectionWriterRegistry;
class ValueTap;

class ExportDriver {
 public:
  // writers: by default every writer of sections/*.cpp. Throws std::logic_error when a
  // section has no writer.
  ExportDriver(platform::UiPort& ui, ExportOptions options);
  ExportDriver(platform::UiPort& ui, ExportOptions options, const SectionWriterRegistry& writers);

  // Opens the archive exclusively and read-only and writes the export file into a new
  // file renamed over outputPath when complete. On any error the new file is removed and
  // outputPath left as it was, then the error is rethrown. Throws ExportPrecheckFailed
  // for memos the file cannot carry (see ExportOptions::refuseMemoMarkerLines), and
  // ExtractionRefused, before anything is opened, when outputPath is the archive itself.
  void exportArchive(const std::string& archivePath, const std::string& outputPath);

  // Runs every section writer on an archive the caller opened, with a context that
  // writes nothing and hands each record's values to tap (see value_tap.h). No header
  // lines, no department question: the caller knows the answer it compares with.
  void tapArchive(legacy_archive::Archive& archive, ValueTap& tap);

 private:
  // Returns the characters Windows-1252 could not hold.
  long writeExport(legacy_archive::Archive& archive, std::ostream& out);
  // afterSection (when set) runs once each section is complete.
  void runWriters(ExportContext& context, const std::function<void()>& afterSection = {});

  platform::UiPort& ui_;
  ExportOptions options_;
  const SectionWriterRegistry& writers_;
};

}  // namespace extractor
