// The four archive pre-checks on real Access files.
#include <gtest/gtest.h>

#include "legacy_archive/archive.h"
#include "extractor/core/prechecks.h"
#include "legacy_fixture.h"

namespace {

// Expected reports, compared byte for byte with what the pre-checks return: report 1 for the
// structure check, 2 to 4 for the data checks.
const std::string kReport1 =
    "Gli archivi di Dunvex contabilità non sono aggiornati. Prima di proseguire è necessario effettuare "
    "l'aggiornamento di Dunvex contabilità. Dopo sarà opportuno eseguire una manutenzione archivi.";

const std::string kReport2 =
    "Per alcuni articoli di magazzino è stato registrato più volte lo stesso fornitore.\r\n"
    "Prima di effettuare l'importazione è necessario utilizzare Dunvex contabilità per modificare gli articoli "
    "di magazzino in modo che per ciascun articolo ogni fornitore compaia una sola volta e non di più.\r\n"
    "Ecco l'elenco dei codici da modificare: \r\n"
    "\r\n"
    "ART1\r\n";

const std::string kReport3 =
    "Per alcune fatture accompagnatorie manca la destinazione.\r\n"
    "Prima di effettuare l'importazione è necessario utilizzare Dunvex contabilità per aggiungere la "
    "destinazione o eliminare la fattura accompagnatoria.\r\n"
    "Ecco l'elenco delle fatture accompagnatorie da modificare: \r\n"
    "\r\n"
    "Fatt. acc. n. 7 del 05/03/2020\r\n";

const std::string kReport4 =
    "Sono state individuate delle registrazioni non corrette con data competenza 31/12/2019. Per risolvere il "
    "problema avviate Dunvex contabilità, selezionate l'esercizio contabile corrispondente ed avviate il menu "
    "Archivi/Manutenzione per effettuare la manutenzione archivi. E' necessario effettuare la manutenzione dopo "
    "aver selezionato l'esercizio che contiene le registrazioni errate.";

// Each fault alone, and the rows next to it that must not trip the check.
const std::string kOldStructure = "DROP TABLE DatiAzienda; CREATE TABLE DatiAzienda (RagioneSociale1 Text(50));\n";
// ART1 with supplier 5 three times must be listed once, as the "ART1" line of kReport2 shows. ART2
// with two different suppliers is not listed.
const std::string kSameSupplierTwice =
    "INSERT INTO LinkMagazzinoFornitori (idMagazzinoFornitori, idCliFor, CodiceArticolo) VALUES "
    "(1, 5, 'ART1'), (2, 5, 'ART1'), (3, 5, 'ART1'), (4, 5, 'ART2'), (5, 6, 'ART2');\n";
// The same article with two different suppliers must pass check 2.
const std::string kTwoSuppliers =
    "INSERT INTO LinkMagazzinoFornitori (idMagazzinoFornitori, idCliFor, CodiceArticolo) VALUES "
    "(1, 5, 'ART1'), (2, 6, 'ART1');\n";
// Only invoice 1 lacks a destination. The report shows it as "n. 7 del 05/03/2020", with the
// stored ISO date turned into day/month/year. Invoice 2 has one and is not listed.
const std::string kInvoiceWithoutDestination =
    "INSERT INTO CliFor (idCliFor) VALUES (3);\n"
    "INSERT INTO TestataFattAcc (idDocumento, Numero, Data, idDestinazione) VALUES "
    "(1, 7, '2020-03-05', NULL), (2, 8, '2020-03-06', 3);\n";
// The expected report names only 31/12/2019, so of these rows only the first one trips check 4.
const std::string kJournalWithoutMovements =
    "INSERT INTO PrimanotaMovimenti (idMovimento, idPrimanota, LinkGiornaleTestata) VALUES (1, 12, 5);\n"
    "INSERT INTO GiornaleTestata (idTestata, idPrimanota, Tipo, LinkPrimanotaMovimenti, DataCompetenza) VALUES "
    "(1, 10, 'M', 1, '2019-12-31'), (2, 11, 'M', 1, '2020-01-15'), (3, 12, 'M', 5, '2018-01-01'), "
    "(4, 13, 'A', 1, '2017-01-01');\n";

// shown is what runPrechecks returns: the report of the failed check, or nullopt when all pass.
struct Case {
  const char* name;
  std::string sql;
  std::optional<std::string> shown;
};

class PrecheckTest : public ::testing::TestWithParam<Case> {};

// Every archive starts from kCompanyRow, so the case's SQL adds only the faults and their
// neighbours.
TEST_P(PrecheckTest, ShowsTheLastFailedCheck) {
  fixture::TempFolder temp;
  fixture::writeArchive(temp / "Dunvex.mdb", fixture::kCompanyRow + GetParam().sql);
  auto archive = legacy_archive::Archive::open(temp / "Dunvex.mdb");
  EXPECT_EQ(extractor::runPrechecks(*archive), GetParam().shown);
}

// When several checks fail, the report of the highest-numbered one is returned: 2 and 3 give
// report 3, 1 and 4 give report 4, all four give report 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrecheckTest,
    ::testing::Values(Case{"clean", kTwoSuppliers, std::nullopt},
                      Case{"old_structure", kOldStructure, kReport1},
                      Case{"same_supplier_twice", kSameSupplierTwice, kReport2},
                      Case{"invoice_without_destination", kInvoiceWithoutDestination, kReport3},
                      Case{"journal_without_movements", kJournalWithoutMovements, kReport4},
                      Case{"checks_2_and_3", kSameSupplierTwice + kInvoiceWithoutDestination, kReport3},
                      Case{"checks_1_and_4", kOldStructure + kJournalWithoutMovements, kReport4},
                      Case{"all_four", kOldStructure + kSameSupplierTwice + kInvoiceWithoutDestination +
                                           kJournalWithoutMovements, kReport4}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing DatiAzienda makes check 1 return its report. A missing LinkMagazzinoFornitori makes
// check 2 throw, and runPrechecks lets that error out instead of reporting it.
TEST(Precheck, OnlyTheStructureCheckTurnsErrorsIntoFailures) {
  fixture::TempFolder temp;
  // No DatiAzienda at all: check 1 fails; no LinkMagazzinoFornitori: check 2 is an error.
  fixture::writeArchive(temp / "Dunvex.mdb", "DROP TABLE DatiAzienda; DROP TABLE LinkMagazzinoFornitori;");
  auto archive = legacy_archive::Archive::open(temp / "Dunvex.mdb");
  EXPECT_EQ(extractor::checkArchiveStructure(*archive), kReport1);
  EXPECT_ANY_THROW(extractor::runPrechecks(*archive));
}

// An empty code leaves the report unchanged. Any other code puts "Azienda: " and the code, then a
// blank line, in front of it.
TEST(Precheck, CompanyReportStartsWithTheCompany) {
  EXPECT_EQ(extractor::reportForCompany("Problema.", "002"), "Azienda: 002\r\n\r\nProblema.");
  EXPECT_EQ(extractor::reportForCompany("Problema.", ""), "Problema.");
}

}  // namespace
