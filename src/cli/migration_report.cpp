#include "cli/migration_report.h"

#include "exportfile/section_catalogue.h"

namespace cli {

namespace {
using exportfile::catalogue::SectionHook;
}  // namespace

bool RowsMatchRecordsByDesign(const std::string& section) {
  const exportfile::catalogue::SectionSpec* spec = exportfile::catalogue::findSection(section);
  if (spec == nullptr) return true;
  if (spec->editsSingleRow) return false;  // DatiAzienda: the existing row is edited
  switch (spec->hook) {
    case SectionHook::PianoConti:        // one description row per account and fiscal year
    case SectionHook::LinkAgentiCliFor:  // UPDATEs of customers already imported
    case SectionHook::ProgrDocumenti:    // "B_"/"F_" dropped, their counters rebuilt
    case SectionHook::DatiAzienda:
      return false;
    default:
      return true;
  }
}

std::vector<SectionMismatch> FindMismatches(const std::vector<importa::SectionSummary>& summaries) {
  std::vector<SectionMismatch> mismatches;
  for (const importa::SectionSummary& s : summaries) {
    if (!RowsMatchRecordsByDesign(s.section) || s.recordsInFile == s.rowsWritten) continue;
    mismatches.push_back(SectionMismatch{s.databaseFile, s.section, s.recordsInFile, s.rowsWritten});
  }
  return mismatches;
}

std::vector<SectionMismatch> PrintMigrationReport(std::FILE* out, const std::vector<importa::SectionSummary>& summaries,
                                                  const ReportExtras& extras) {
  std::string database;
  long records = 0, rows = 0, memosCut = 0;
  double seconds = 0;
  for (const importa::SectionSummary& s : summaries) {
    // A multi-company run goes through several databases: each gets its own heading.
    if (s.databaseFile != database) {
      database = s.databaseFile;
      std::fprintf(out, "%s\n", database.c_str());
    }
    std::fprintf(out, "  %-26s %9ld record nel file %9ld righe scritte %9.3f s%s\n", s.section.c_str(),
                 s.recordsInFile, s.rowsWritten, s.seconds, RowsMatchRecordsByDesign(s.section) ? "" : " *");
    records += s.recordsInFile;
    rows += s.rowsWritten;
    seconds += s.seconds;
    memosCut += s.memosCut;
  }
  std::fprintf(out, "Totale: %zu sezioni, %ld record nel file, %ld righe scritte, %.3f s\n", summaries.size(), records,
               rows, seconds);
  std::fprintf(out, "(* righe diverse dai record per costruzione: descrizioni aggiunte, record saltati o aggiornati)\n");
  if (extras.replacedCharacters)
    std::fprintf(out, "Caratteri non rappresentabili in Windows-1252 scritti come \"?\": %ld\n",
                 *extras.replacedCharacters);
  std::fprintf(out, "Note troncate a 998 caratteri: %ld\n", memosCut);

  const std::vector<SectionMismatch> mismatches = FindMismatches(summaries);
  if (mismatches.empty()) {
    std::fprintf(out, "Controllo righe: ogni sezione ha scritto tante righe quanti record conteneva il file\n");
  } else {
    for (const SectionMismatch& m : mismatches)
      std::fprintf(out, "Controllo righe NON superato: %s (%s): %ld record nel file, %ld righe scritte\n",
                   m.section.c_str(), m.databaseFile.c_str(), m.recordsInFile, m.rowsWritten);
  }
  std::fflush(out);
  return mismatches;
}

}  // namespace cli
