/*
 * Renders a migration's record as a standalone Italian HTML page, writes it to disk, and
 * fingerprints the archives it lists. renderMigrationRecord builds the page in a fixed order from
 * one MigrationRecord: outcome from the exit code, run data and options, archives with size and
 * SHA-256, check report, table of imported sections, reconciliation, ending message and faults.
 * Every text taken from the record passes through escapeHtml. writeMigrationRecord streams the
 * rendered page through an AtomicOutputFile and commits it last. fingerprintArchive fills an
 * archive entry and leaves the size or hash unset when the file cannot be read.
 */
#include "migration_check/record/migration_record.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "platform/atomic_output_file.h"
#include "platform/product_version.h"
#include "platform/sha256.h"

namespace migration_check {
namespace {

// Replacing these five characters makes text fit both element content and quoted attribute values;
// every other byte, UTF-8 included, is copied unchanged.
std::string escapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Uses the local time zone through localtime_r; the result must fit in 64 characters.
std::string localTime(std::time_t when, const char* format) {
  std::tm parts{};
  localtime_r(&when, &parts);
  char text[64];
  std::strftime(text, sizeof text, format, &parts);
  return text;
}

// Always two decimals, with a dot as the decimal separator.
std::string secondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", seconds);
  return text;
}

std::string sizeText(std::uintmax_t bytes) {
  // Thousands separated by dots, as an Italian reader writes them.
  std::string digits = std::to_string(bytes);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A dot goes before a digit when a multiple of three digits remains, e.g. 1234567 gives
    // "1.234.567 byte".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return out + " byte";
}

// Print rules (A4 page, no breaks inside rows or after headings) so the page can be printed as the
// record.
constexpr const char* kStyle = R"(
@page { size: A4; margin: 18mm 15mm; }
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 10pt; color: #111; max-width: 180mm; margin: 0 auto; }
h1 { font-size: 16pt; margin: 0 0 2mm 0; }
h2 { font-size: 12pt; margin: 7mm 0 2mm 0; border-bottom: 1px solid #888; page-break-after: avoid; }
table { border-collapse: collapse; width: 100%; }
th, td { border: 1px solid #bbb; padding: 1mm 2mm; text-align: left; vertical-align: top; }
th { background: #eee; }
td.n { text-align: right; font-variant-numeric: tabular-nums; }
tr { page-break-inside: avoid; }
pre { white-space: pre-wrap; word-wrap: break-word; font-family: "DejaVu Sans Mono", monospace; font-size: 8.5pt;
      background: #f6f6f6; border: 1px solid #ddd; padding: 2mm; margin: 0; }
.esito { font-size: 12pt; font-weight: bold; padding: 2mm; border: 2px solid; }
.ok { border-color: #2a7a2a; color: #1d5c1d; }
.ko { border-color: #a32020; color: #7d1515; }
.hash { font-family: "DejaVu Sans Mono", monospace; font-size: 8pt; word-break: break-all; }
.nota { color: #555; }
)";

// One header/value row; cls, when given, becomes the value cell's class.
void row(std::ostringstream& html, const std::string& what, const std::string& value, const char* cls = nullptr) {
  html << "<tr><th>" << escapeHtml(what) << "</th><td" << (cls ? std::string(" class=\"") + cls + "\"" : "") << ">"
       << escapeHtml(value) << "</td></tr>\n";
}

void textBlock(std::ostringstream& html, const std::string& text) {
  html << "<pre>" << escapeHtml(text) << "</pre>\n";
}

void writeSections(std::ostringstream& html, const std::vector<importer::SectionSummary>& sections) {
  html << "<h2>Sezioni importate</h2>\n";
  if (sections.empty()) {
    html << "<p class=\"nota\">L'importazione non è iniziata: nessuna sezione è stata scritta in Kaltro.</p>\n";
    return;
  }
  // The database column appears only when some section's databaseFile differs from the first one.
  bool severalDatabases = false;
  for (const auto& s : sections) severalDatabases |= s.databaseFile != sections.front().databaseFile;
  html << "<table>\n<tr>" << (severalDatabases ? "<th>Archivio Kaltro</th>" : "")
       << "<th>Sezione</th><th>Record</th><th>Righe</th><th>Secondi</th><th>Stato</th></tr>\n";
  // Totals are summed while rows are written and printed as a final row.
  long records = 0, rows = 0;
  double seconds = 0;
  for (const auto& s : sections) {
    html << "<tr>";
    if (severalDatabases) html << "<td>" << escapeHtml(s.databaseFile) << "</td>";
    html << "<td>" << escapeHtml(s.section) << "</td><td class=\"n\">" << s.recordsInFile << "</td><td class=\"n\">"
         << s.rowsWritten << "</td><td class=\"n\">" << secondsText(s.seconds) << "</td><td>"
         << (s.committed ? "confermata" : "annullata") << "</td></tr>\n";
    records += s.recordsInFile;
    rows += s.rowsWritten;
    seconds += s.seconds;
  }
  // The label spans two columns when the database column is present, keeping the totals under
  // their headings.
  html << "<tr><th" << (severalDatabases ? " colspan=\"2\"" : "") << ">Totale</th><th class=\"n\">" << records
       << "</th><th class=\"n\">" << rows << "</th><th class=\"n\">" << secondsText(seconds) << "</th><th></th></tr>\n"
       << "</table>\n";
}

}  // namespace

// Hours, minutes and seconds are separated by dots, so the time in the file name contains no
// colons.
std::string recordFileName(std::time_t when) {
  return "Verbale migrazione Dunvex " + localTime(when, "%Y-%m-%d %H.%M.%S") + ".html";
}

std::string renderMigrationRecord(const MigrationRecord& record) {
  std::ostringstream html;
  // Only exit code 0 counts as success; any other code shows the failure style.
  bool succeeded = record.exitCode == 0;
  html << "<!DOCTYPE html>\n<html lang=\"it\">\n<head>\n<meta charset=\"utf-8\">\n"
       << "<title>Verbale della migrazione Dunvex – " << escapeHtml(localTime(record.started, "%d/%m/%Y %H:%M:%S"))
       << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n";
  html << "<h1>Verbale della migrazione da Dunvex contabilità a Kaltro</h1>\n";
  html << "<p class=\"esito " << (succeeded ? "ok" : "ko") << "\">"
       << (succeeded ? "Migrazione conclusa con successo" : "Migrazione non conclusa") << " (codice "
       << record.exitCode << ")</p>\n";

  html << "<h2>Dati della migrazione</h2>\n<table>\n";
  row(html, "Data e ora", localTime(record.started, "%d/%m/%Y %H:%M:%S"));
  row(html, "Versione del programma", platform::kProductVersion);
  row(html, "Cartella di Dunvex", record.legacyFolder);
  row(html, "Cartella di Kaltro", record.kaltroFolder);
  for (const auto& option : record.options) row(html, option.first, option.second);
  html << "</table>\n";

  html << "<h2>Archivi letti</h2>\n";
  // Empty when no archive was read, e.g. when the migration stopped before reading any.
  if (record.archives.empty()) {
    html << "<p class=\"nota\">Nessun archivio Dunvex è stato letto.</p>\n";
  } else {
    html << "<table>\n<tr><th>Azienda</th><th>Archivio</th><th>Dimensione</th><th>SHA-256</th></tr>\n";
    for (const auto& archive : record.archives) {
      html << "<tr><td>" << escapeHtml(archive.company.empty() ? "-" : archive.company) << "</td><td>"
           << escapeHtml(archive.path) << "</td><td class=\"n\">" << sizeText(archive.size)
           << "</td><td class=\"hash\">"
           << escapeHtml(archive.sha256.empty() ? "non leggibile" : archive.sha256) << "</td></tr>\n";
    }
    html << "</table>\n";
  }

  html << "<h2>Controllo della migrazione</h2>\n";
  if (record.checkReport) {
    textBlock(html, *record.checkReport);
  } else {
    html << "<p class=\"nota\">Il controllo preliminare non è stato eseguito.</p>\n";
  }

  writeSections(html, record.sections);

  html << "<h2>Riconciliazione</h2>\n";
  if (record.reconciliation) {
    textBlock(html, *record.reconciliation);
  } else {
    // The reason is added only when it is non-empty.
    html << "<p class=\"nota\">La riconciliazione non è stata eseguita"
         << (record.reconciliationNotRunReason.empty() ? "" : ": " + escapeHtml(record.reconciliationNotRunReason))
         << ".</p>\n";
  }

  html << "<h2>Esito</h2>\n";
  textBlock(html, record.ending.empty() ? std::string("(nessun messaggio)") : record.ending);
  if (!record.faults.empty()) {
    html << "<h2>Record da correggere in Dunvex</h2>\n";
    textBlock(html, record.faults);
  }
  // The footer repeats the start date, not the time of writing.
  html << "<p class=\"nota\">Documento generato dal programma di migrazione il "
       << escapeHtml(localTime(record.started, "%d/%m/%Y")) << ".</p>\n</body>\n</html>\n";
  return html.str();
}

void writeMigrationRecord(const std::string& path, const MigrationRecord& record) {
  // The whole page is rendered in memory before it is streamed, and commit is the last step.
  platform::AtomicOutputFile file(path);
  file.stream() << renderMigrationRecord(record);
  file.commit();
}

ArchiveFingerprint fingerprintArchive(const std::string& company, const std::string& path) {
  ArchiveFingerprint fingerprint;
  fingerprint.company = company;
  fingerprint.path = path;
  std::error_code error;
  auto size = std::filesystem::file_size(path, error);
  // On error the size keeps its default value.
  if (!error) fingerprint.size = size;
  try {
    fingerprint.sha256 = platform::sha256OfFile(path);
  } catch (const std::exception&) {
    // A hashing failure leaves the hash empty, and the page shows that archive as unreadable.
    fingerprint.sha256.clear();
  }
  return fingerprint;
}

}  // namespace migration_check
