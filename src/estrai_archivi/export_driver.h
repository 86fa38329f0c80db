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
#include <ostream>
#include <string>
#include <vector>

namespace legacy_archive {
class Archive;
}
namespace platform {
class UiPort;
}

namespace estrai {

// A value the export file holds otherwise than the archive does, told while it is
// written, so that a check can name the record.
struct WrittenChange {
  enum class Kind {
    CharactersReplaced,       // characters Windows-1252 cannot hold, written as "?"
    PaymentConditionDropped,  // an idCondPag the file's CondPag section lacks, written empty
    MemoHoldsEndMarker,       // a memo with a line the reader takes for the end-of-memo
                              // marker: written without it, and the archive is refused
                              // (ExportOptions::refuseMemoMarkerLines)
  };
  Kind kind = Kind::CharactersReplaced;
  std::string section;  // catalogue section name
  std::string field;    // archive field of the value line
  std::string key;      // the record's key fields as shown to a person, joined by "/" ("" without one)
  std::string value;    // the value as the archive holds it, as shown to a person
  long count = 0;       // characters replaced; 1 for the other kinds
};

struct ExportOptions {
  // Whether the legacy copy has the retail-sales module (the department question).
  bool retailSalesModule = false;
  // Told once per complete export file: its path and how many characters Windows-1252
  // could not hold (written as "?"). The command line's migration report uses it.
  std::function<void(const std::string& outputPath, long replacedCharacters)> fileWritten;
  // Told for every value line written otherwise than stored (see WrittenChange).
  std::function<void(const WrittenChange& change)> valueChanged;
  // A memo holding a line equal to the end-of-memo marker cannot travel in the file
  // (the reader would end the memo there). true: the export goes on to the end, so that
  // every such memo is named, then refuses the archive with ExportPrecheckFailed (its
  // report lists them) and puts nothing at the output path. false (the pre-flight check
  // and the reconciliation, which read the file themselves): the file is completed with
  // those lines left out of their memo, and valueChanged is told of each memo.
  bool refuseMemoMarkerLines = true;
};

// The 41 tables whose record counts make the total of header line 1.
const std::vector<std::string>& countedTables();

// Sum of the record counts of the counted tables. A missing table is an error.
long totalRecordCount(legacy_archive::Archive& archive);

class SectionWriterRegistry;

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

 private:
  // Returns the characters Windows-1252 could not hold.
  long writeExport(legacy_archive::Archive& archive, std::ostream& out);

  platform::UiPort& ui_;
  ExportOptions options_;
  const SectionWriterRegistry& writers_;
};

}  // namespace estrai
