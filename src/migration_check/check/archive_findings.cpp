#include "migration_check/check/archive_findings.h"

#include <exception>
#include <optional>
#include <stdexcept>

#include "legacy_archive/archive.h"
#include "extractor/core/extraction_error.h"
#include "extractor/core/layout_exclusions.h"
#include "extractor/core/prechecks.h"
#include "extractor/core/value_text.h"
#include "exportfile/payment_condition_ids.h"

namespace migration_check {

namespace {

using legacy_archive::Archive;

const char kPaymentConditions[] = "SELECT idCondPag FROM CondPag";

const char kAgentsWithoutCustomer[] =
    "SELECT Agenti.idCliFor FROM Agenti LEFT JOIN CliFor ON Agenti.idCliFor = CliFor.idCliFor "
    "WHERE CliFor.idCliFor IS NULL";

// The customers the LinkAgentiCliFor query leaves out although they name an agent: the
// agent is not among the exported ones (Agenti joined to its own CliFor row).
const char kCustomersWithAgentNotExported[] =
    "SELECT CliFor.idCliFor, CliFor.idAgente FROM CliFor WHERE CliFor.idAgente IS NOT NULL AND CliFor.idAgente <> 0 "
    "AND CliFor.idAgente NOT IN (SELECT Agenti.idCliFor FROM Agenti INNER JOIN CliFor AS CliFor_1 ON "
    "Agenti.idCliFor = CliFor_1.idCliFor)";

const char kLayoutRows[] = "SELECT TipoDocumento, TestataRighe, NumeroOrdine FROM StampaPersonalizzata";

// The four checks, each on its own: the extractor shows only the last failed one, the
// check lists them all. Check 1 turns its own errors into its report; an error in the
// others ends the extraction as an unexpected error.
void runPrechecks(Archive& archive, CompanyFindings& findings) {
  using Check = std::optional<std::string> (*)(Archive&);
  const Check checks[] = {extractor::checkArchiveStructure, extractor::checkOneSupplierPerItem,
                          extractor::checkInvoiceDestinations, extractor::checkJournalMovements};
  for (const Check check : checks) {
    try {
      if (const std::optional<std::string> report = check(archive))
        findings.add(FindingKind::PrecheckFailed, {"", "", *report});
    } catch (...) { findings.add(FindingKind::ExportStopped, {"", "", extractor::unexpectedErrorMessage(std::current_exception())}); }
  }
}

// What PaymentConditionIds refuses while CondPag is written: every id it cannot hold,
// and the first refusal in the extractor's words (the one that ends the export).
void checkPaymentConditions(Archive& archive, CompanyFindings& findings) {
  auto rows = archive.openQuery(kPaymentConditions);
  exportfile::PaymentConditionIds written;
  bool stopped = false;
  std::size_t ids = 0;
  for (; !rows->eof(); rows->moveNext()) {
    const exportfile::LegacyValue id = rows->field("idCondPag");
    if (id.isNull()) continue;
    try {
      exportfile::PaymentConditionIds one;
      one.add(id);
      ++ids;
    } catch (const std::exception&) {
      findings.add(FindingKind::PaymentConditionId, {"CondPag", extractor::displayText(id), ""});
    }
    if (stopped) continue;
    try {
      written.add(id);
    } catch (...) {
      stopped = true;
      findings.add(FindingKind::ExportStopped, {"", "", extractor::unexpectedErrorMessage(std::current_exception())});
    }
  }
  rows->close();
  if (ids > exportfile::PaymentConditionIds::kCapacity)
    findings.add(FindingKind::PaymentConditionCount, {"CondPag", "", std::to_string(ids) + " condizioni di pagamento"});
}

void countLeftOut(Archive& archive, CompanyFindings& findings) {
  auto agents = archive.openQuery(kAgentsWithoutCustomer);
  for (; !agents->eof(); agents->moveNext())
    findings.count(FindingKind::AgentWithoutCustomer, "Agenti", extractor::displayText(agents->field("idCliFor")));
  agents->close();

  auto customers = archive.openQuery(kCustomersWithAgentNotExported);
  for (; !customers->eof(); customers->moveNext())
    findings.count(FindingKind::AgentLinkDropped, "CliFor",
                   extractor::displayText(customers->field("idCliFor")) + " (agente " +
                       extractor::displayText(customers->field("idAgente")) + ")");
  customers->close();

  auto layouts = archive.openQuery(kLayoutRows);
  for (; !layouts->eof(); layouts->moveNext()) {
    if (!extractor::isExcludedLayoutRow(*layouts)) continue;
    findings.count(FindingKind::LayoutRowLeftOut, "StampaPersonalizzata",
                   extractor::displayText(layouts->field("TipoDocumento")) + "/" +
                       extractor::displayText(layouts->field("TestataRighe")) + "/" +
                       extractor::displayText(layouts->field("NumeroOrdine")));
  }
  layouts->close();
}

}  // namespace

bool findArchiveProblems(const std::string& archivePath, CompanyFindings& findings) {
  std::unique_ptr<Archive> archive;
  try {
    archive = Archive::open(archivePath);
  } catch (...) {
    findings.add(FindingKind::ArchiveUnreadable, {"", "", extractor::unexpectedErrorMessage(std::current_exception())});
    return false;
  }
  runPrechecks(*archive, findings);
  // The queries below read what an archive that passed check 1 holds; on an older
  // structure they may fail, and the check 1 report already says what to do.
  try {
    checkPaymentConditions(*archive, findings);
  } catch (...) {
    findings.note("Controllo delle condizioni di pagamento non eseguito: " + extractor::unexpectedErrorMessage(std::current_exception()));
  }
  try {
    countLeftOut(*archive, findings);
  } catch (...) {
    findings.note("Conteggio dei record lasciati fuori non eseguito: " + extractor::unexpectedErrorMessage(std::current_exception()));
  }
  archive->close();
  return true;
}

}  // namespace migration_check
