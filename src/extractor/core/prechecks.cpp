/*
 * Runs the four pre-checks on an open archive and builds the reports the user reads. Each check is
 * one query, and an empty result means the check passed. A failed check's report is fixed Italian
 * text, followed, where the query returned rows, by one line per offending record. runPrechecks
 * calls the checks in a fixed order on the same archive and keeps only the last report.
 * memoMarkerReport builds the report for memos met while writing, taking key field names from the
 * section catalogue, and reportForCompany puts the company in front of either kind of report.
 */
#include "extractor/core/prechecks.h"

#include <cstdio>

#include "legacy_archive/archive.h"
#include "exportfile/export_format.h"
#include "exportfile/section_catalogue.h"
#include "extractor/core/value_text.h"
#include "extractor/core/written_change.h"

namespace extractor {

namespace {

// Every report line ends in CR LF, including the empty line that comes before each list.
const char kCrLf[] = "\r\n";

// The query is opened and closed at once: if it opens, the DatiAzienda table and its ECF_Fax
// column both exist.
const char kStructureQuery[] = "SELECT ECF_Fax FROM DatiAzienda";

// The query returns one row for each item and supplier pair recorded more than once, so an item
// that repeats two different suppliers comes out on two rows.
const char kDuplicateSupplierQuery[] =
    "select CodiceArticolo, idCliFor, count(CodiceArticolo) from LinkMagazzinoFornitori "
    "group by CodiceArticolo, idCliFor having count(CodiceArticolo) > 1";

// Through the left join, an invoice whose idDestinazione matches no CliFor row comes out with a
// null idCliFor, and so does one whose idDestinazione is empty.
const char kInvoiceDestinationQuery[] =
    "select TestataFattAcc.* from TestataFattAcc left join CliFor on "
    "TestataFattAcc.idDestinazione = CliFor.idCliFor where CliFor.idCliFor is null";

// Selects journal headers of type 'M' for which no movement matches on both the link field and
// idPrimanota.
const std::string kJournalQuery =
    std::string("SELECT GiornaleTestata.* ") +
    "FROM GiornaleTestata LEFT JOIN PrimanotaMovimenti ON "
    "(GiornaleTestata.LinkPrimanotaMovimenti = PrimanotaMovimenti.LinkGiornaleTestata) AND "
    "(GiornaleTestata.idPrimanota = PrimanotaMovimenti.idPrimanota)" +
    "WHERE PrimanotaMovimenti.idMovimento Is Null AND GiornaleTestata.Tipo='M'";

}  // namespace

std::optional<std::string> checkArchiveStructure(legacy_archive::Archive& archive) {
  try {
    archive.openQuery(kStructureQuery)->close();
    return std::nullopt;
  } catch (...) {
    // An archive the legacy program has not yet updated lacks the column (or the
    // table): whatever the engine says, the structure is not the one we read.
    return std::string(
        "Gli archivi di Dunvex contabilità non sono aggiornati. Prima di proseguire è necessario "
        "effettuare l'aggiornamento di Dunvex contabilità. Dopo sarà opportuno eseguire una "
        "manutenzione archivi.");
  }
}

std::optional<std::string> checkOneSupplierPerItem(legacy_archive::Archive& archive) {
  auto rows = archive.openQuery(kDuplicateSupplierQuery);
  if (rows->eof()) return std::nullopt;
  std::string report =
      std::string("Per alcuni articoli di magazzino è stato registrato più volte lo stesso fornitore.") + kCrLf +
      "Prima di effettuare l'importazione è necessario utilizzare Dunvex contabilità per modificare gli "
      "articoli di magazzino in modo che per ciascun articolo ogni fornitore compaia una sola volta e non "
      "di più." + kCrLf + "Ecco l'elenco dei codici da modificare: " + kCrLf + kCrLf;
  // Lists CodiceArticolo once per query row, so an item repeated with two suppliers is named
  // twice.
  for (; !rows->eof(); rows->moveNext()) report += displayText(rows->field("CodiceArticolo")) + kCrLf;
  rows->close();
  return report;
}

std::optional<std::string> checkInvoiceDestinations(legacy_archive::Archive& archive) {
  auto rows = archive.openQuery(kInvoiceDestinationQuery);
  if (rows->eof()) return std::nullopt;
  std::string report =
      std::string("Per alcune fatture accompagnatorie manca la destinazione.") + kCrLf +
      "Prima di effettuare l'importazione è necessario utilizzare Dunvex contabilità per aggiungere la "
      "destinazione o eliminare la fattura accompagnatoria." + kCrLf +
      "Ecco l'elenco delle fatture accompagnatorie da modificare: " + kCrLf + kCrLf;
  for (; !rows->eof(); rows->moveNext()) {
    // Writes one line per invoice: "Fatt. acc. n. " with its number, then " del " with its date as
    // shortDate writes it.
    report += "Fatt. acc. n. " + displayText(rows->field("Numero")) + " del " +
              shortDate(rows->field("Data")) + kCrLf;
  }
  rows->close();
  return report;
}

std::optional<std::string> checkJournalMovements(legacy_archive::Archive& archive) {
  auto rows = archive.openQuery(kJournalQuery);
  if (rows->eof()) return std::nullopt;
  // Only the first entry's date: the repair (maintenance of that fiscal year) fixes the
  // others of the same year, and the check runs again afterwards.
  const std::string date = shortDate(rows->field("DataCompetenza"));
  rows->close();
  return "Sono state individuate delle registrazioni non corrette con data competenza " + date +
         ". Per risolvere il problema avviate Dunvex contabilità, selezionate l'esercizio contabile "
         "corrispondente ed avviate il menu Archivi/Manutenzione per effettuare la manutenzione archivi. "
         "E' necessario effettuare la manutenzione dopo aver selezionato l'esercizio che contiene le "
         "registrazioni errate.";
}

std::optional<std::string> runPrechecks(legacy_archive::Archive& archive) {
  std::optional<std::string> shown;
  for (auto check : {checkArchiveStructure, checkOneSupplierPerItem, checkInvoiceDestinations,
                     checkJournalMovements}) {
    // For example, if checks 1 and 3 fail, shown holds check 3's report at the end, because the
    // later failure replaces the earlier one.
    if (auto report = check(archive)) shown = std::move(report);
  }
  return shown;
}

std::string memoMarkerReport(const std::vector<WrittenChange>& memos) {
  std::string report =
      std::string("Alcune note contengono una riga uguale a quella che nel file di esportazione chiude ogni "
                  "nota (") +
      exportfile::kEndOfMemoMarker + "): il file non può contenerle." + kCrLf +
      "Prima di effettuare l'importazione è necessario utilizzare Dunvex contabilità per togliere quella riga "
      "dalle note elencate." + kCrLf + "Ecco l'elenco delle note da modificare: " + kCrLf + kCrLf;
  for (const WrittenChange& memo : memos) {
    // The key by its field names, as the user finds the record in the legacy program.
    std::string keyFields;
    // If the section is not in the catalogue, or it has no key lines, keyFields stays empty and
    // the key is labelled "chiave".
    if (const auto* section = exportfile::catalogue::findSection(memo.section)) {
      for (const auto& line : section->lines) {
        // Key field names are taken in catalogue line order and joined by "/", so two key lines
        // Numero and Data give "Numero/Data".
        if (line.key) keyFields += (keyFields.empty() ? "" : "/") + line.archiveField;
      }
    }
    report += "Sezione " + memo.section;
    // A memo with an empty key gets no key part at all, e.g. "Sezione X, campo Y".
    if (!memo.key.empty()) report += ", " + (keyFields.empty() ? std::string("chiave") : keyFields) + " " + memo.key;
    report += ", campo " + memo.field + kCrLf;
  }
  return report;
}

std::string reportForCompany(const std::string& report, const std::string& companyCode) {
  // An empty code leaves the report unchanged, with no "Azienda" line.
  if (companyCode.empty()) return report;
  return "Azienda: " + companyCode + kCrLf + kCrLf + report;
}

}  // namespace extractor
