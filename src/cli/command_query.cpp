// migra_dunvex query ARCHIVE_FILE SQL
// A support tool for looking into a customer's archive: runs one Access SQL query and
// prints its rows as an export section would hold them, a count line and then one value
// line per field (memo fields followed by the end-of-memo marker).
#include <iostream>

#include "cli/command_registry.h"
#include "legacy_archive/archive.h"
#include "exportfile/export_writer.h"

namespace {

int runQuery(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::cerr << "Uso: migra_dunvex query ARCHIVIO SQL\n";
    return cli::kUsage;
  }
  try {
    auto archive = legacy_archive::Archive::open(args[0]);
    auto rows = archive->openQuery(args[1]);
    if (!rows->eof()) {
      rows->moveLast();
      rows->moveFirst();
    }
    exportfile::ExportWriter writer(std::cout);
    writer.printCount(rows->recordCount());
    const std::size_t fields = rows->fieldNames().size();
    for (; !rows->eof(); rows->moveNext()) {
      for (std::size_t i = 0; i < fields; ++i) {
        // By the column's declared type: a Null memo still takes its end-of-memo marker.
        writer.writeValue(rows->fieldAt(i), rows->declaredTypeAt(i) == exportfile::LegacyType::Memo);
      }
    }
    std::cout.flush();
    if (!std::cout) {
      std::cerr << "Impossibile scrivere il risultato\n";
      return cli::kExtractionFailed;
    }
    if (writer.replacedCharacters() > 0)
      std::cerr << writer.replacedCharacters() << " caratteri non rappresentabili in Windows-1252 scritti come \"?\"\n";
    return cli::kSuccess;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return cli::kExtractionFailed;
  }
}

const cli::CommandRegistration registration("query", {"query ARCHIVIO SQL", runQuery});

}  // namespace
