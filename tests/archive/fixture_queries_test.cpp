// Every query the extractor runs, on a small Jet 4 archive written by sqlite2mdb: each
// must be accepted and return the rows Access returns. The fixture rows and why they
// are there: dunvex_fixture.sql.
#include <gtest/gtest.h>

#include "legacy_archive/access_functions.h"
#include "legacy_archive/archive.h"
#include "fixture_archive.h"

namespace legacy_archive {
namespace {

using exportfile::LegacyType;
using exportfile::LegacyValue;

// One archive serves the whole suite: it is built from the SQL fixture once, before the first
// test, and every test and every parameterised case below only reads from the same open file.
class FixtureArchive : public ::testing::Test {
 protected:
  // The folder comes first because buildFixtureArchive writes both the SQLite file and the .mdb
  // into it. release() takes ownership out of the pointer Archive::open returns and puts it in the
  // static raw pointer, which TearDownTestSuite deletes.
  static void SetUpTestSuite() {
    folder_ = new archive_test::TempFolder;
    archive_ = Archive::open(archive_test::buildFixtureArchive(*folder_)).release();
  }
  // Deletes in the reverse of the order of creation, so the archive goes before the folder that
  // holds its file.
  static void TearDownTestSuite() {
    delete archive_;
    delete folder_;
  }

  // Walks a query the way the export does and returns its row count. moveLast comes first so
  // recordCount covers every row, not only those seen so far. An empty result skips both moves and
  // counts 0.
  static long exportCount(const std::string& sql) {
    auto rs = archive_->openQuery(sql);
    if (!rs->eof()) {
      rs->moveLast();
      rs->moveFirst();
    }
    // The count is taken before the walk, so the walk checks it. For "SELECT * FROM CliFor" both
    // must come to 4.
    long counted = rs->recordCount(), walked = 0;
    for (; !rs->eof(); rs->moveNext()) {
      // Every field of every row is read and the value thrown away. A query that is accepted but
      // fails while decoding a value therefore throws here and fails its case, instead of passing
      // on its row count alone.
      for (std::size_t i = 0; i < rs->fieldNames().size(); ++i) rs->fieldAt(i);
      ++walked;
    }
    // The SQL is printed with the mismatch, because every parameterised case shares this helper.
    EXPECT_EQ(counted, walked) << sql;
    return counted;
  }

  // Static so the suite-level set-up and tear-down and each test share one folder and one archive;
  // both are null outside the suite's lifetime.
  static archive_test::TempFolder* folder_;
  static Archive* archive_;
};
archive_test::TempFolder* FixtureArchive::folder_ = nullptr;
Archive* FixtureArchive::archive_ = nullptr;

// Rows of a document table, joined to their header table and through it to CliFor, so only rows
// whose header has a known CliFor count. For ("RigheFattAcc", "TestataFattAcc") it gives "SELECT
// RigheFattAcc.* FROM (RigheFattAcc INNER JOIN TestataFattAcc ON RigheFattAcc.idDocumento =
// TestataFattAcc.idDocumento) INNER JOIN CliFor ON TestataFattAcc.idCliFor = CliFor.idCliFor".
std::string rowQuery(const std::string& r, const std::string& t) {
  return "SELECT " + r + ".* FROM (" + r + " INNER JOIN " + t + " ON " + r + ".idDocumento = " + t +
         ".idDocumento) INNER JOIN CliFor ON " + t + ".idCliFor = CliFor.idCliFor";
}

// Headers of a document table, with only those whose idCliFor matches a CliFor row.
std::string headerQuery(const std::string& t) {
  return "SELECT " + t + ".* FROM " + t + " INNER JOIN CliFor ON " + t + ".idCliFor = CliFor.idCliFor";
}

// One extractor query with the number of rows it must return on the fixture.
struct SectionQuery {
  std::string sql;
  long rows;
};

// Each value of the list below runs as its own test on the shared archive, with exportCount as the
// check.
class ExtractorQueries : public FixtureArchive, public ::testing::WithParamInterface<SectionQuery> {};

TEST_P(ExtractorQueries, AcceptedWithTheRowsAccessGives) { EXPECT_EQ(exportCount(GetParam().sql), GetParam().rows); }

// Tables that are empty in the fixture are listed too, with 0, so the query must still be accepted
// and give an empty walk. "SELECT ECF_Fax FROM DatiAzienda" is accepted here, while
// OldStructureIsRefused below expects ECF_Fax_Nuovo to be refused.
INSTANTIATE_TEST_SUITE_P(
    Sections, ExtractorQueries,
    ::testing::Values(
        SectionQuery{"SELECT * FROM TabellaAspettoBeni", 0}, SectionQuery{"SELECT * FROM BancheAppoggio", 0},
        SectionQuery{"SELECT * FROM TabellaCausaliTrasporto", 0}, SectionQuery{"SELECT * FROM CondPag", 0},
        SectionQuery{"SELECT * FROM TabellaIVA", 2}, SectionQuery{"SELECT * FROM TabellaProduttori", 0},
        SectionQuery{"SELECT * FROM TabellaVettori", 0}, SectionQuery{"SELECT * FROM TabellaCDC", 0},
        SectionQuery{"SELECT * FROM CliFor", 4},
        SectionQuery{"SELECT Agenti.* FROM Agenti INNER JOIN CliFor ON Agenti.idCliFor = CliFor.idCliFor", 1},
        SectionQuery{"SELECT CliFor.idCliFor, CliFor.idAgente FROM (CliFor INNER JOIN Agenti ON CliFor.idAgente = "
                     "Agenti.idCliFor) INNER JOIN CliFor AS CliFor_1 ON Agenti.idCliFor = CliFor_1.idCliFor",
                     1},
        SectionQuery{"SELECT * FROM Magazzino", 4},
        SectionQuery{"SELECT Codice, Barcode FROM Magazzino WHERE LEN(Barcode) > 0", 2},
        SectionQuery{"SELECT GiornaleMagazzino.* FROM GiornaleMagazzino INNER JOIN Magazzino ON "
                     "GiornaleMagazzino.Codice = Magazzino.Codice",
                     2},
        SectionQuery{"SELECT LinkMagazzinoFornitori.* FROM (LinkMagazzinoFornitori INNER JOIN Magazzino ON "
                     "LinkMagazzinoFornitori.CodiceArticolo = Magazzino.Codice) INNER JOIN CliFor ON "
                     "LinkMagazzinoFornitori.idCliFor = CliFor.idCliFor",
                     4},
        SectionQuery{"SELECT * FROM DistinteMagazzino", 0},
        SectionQuery{"SELECT * FROM StampaPersonalizzata ORDER BY TipoDocumento, TestataRighe, NumeroOrdine", 0},
        SectionQuery{"SELECT * FROM StampaPersonalizzata2 ORDER BY TipoDocumento", 0},
        SectionQuery{"SELECT * FROM DatiAzienda", 1},
        SectionQuery{headerQuery("TestataFattAcc"), 2}, SectionQuery{headerQuery("TestataFatture"), 1},
        SectionQuery{headerQuery("TestataBolle"), 0}, SectionQuery{headerQuery("TestataOrdCli"), 0},
        SectionQuery{headerQuery("TestataPreventivi"), 0}, SectionQuery{headerQuery("TestataDocGen1"), 0},
        SectionQuery{headerQuery("TestataOrdForn"), 0},
        SectionQuery{rowQuery("RigheFattAcc", "TestataFattAcc"), 2},
        SectionQuery{rowQuery("RigheFatture", "TestataFatture"), 0},
        SectionQuery{rowQuery("RigheBolle", "TestataBolle"), 0}, SectionQuery{rowQuery("RigheOrdCli", "TestataOrdCli"), 0},
        SectionQuery{rowQuery("RighePreventivi", "TestataPreventivi"), 0},
        SectionQuery{rowQuery("RigheDocGen1", "TestataDocGen1"), 0},
        SectionQuery{rowQuery("RigheOrdForn", "TestataOrdForn"), 0}, SectionQuery{"SELECT * FROM ProgrDocumenti", 0},
        SectionQuery{"SELECT * FROM EserciziContabili", 0}, SectionQuery{"SELECT * FROM EserciziIva", 0},
        SectionQuery{"SELECT * FROM PianoConti", 0}, SectionQuery{"SELECT * FROM ModelliTestata", 0},
        SectionQuery{"SELECT * FROM ModelliRighe", 0}, SectionQuery{"SELECT * FROM UtilizziIVA", 0},
        SectionQuery{"SELECT * FROM PrimanotaDocumenti", 4},
        SectionQuery{"SELECT PrimanotaMovimenti.* FROM (PrimanotaMovimenti INNER JOIN PrimanotaDocumenti ON "
                     "PrimanotaMovimenti.idPrimanota = PrimanotaDocumenti.idPrimanota) LEFT JOIN CliFor ON "
                     "PrimanotaDocumenti.idCliFor = CliFor.idCliFor WHERE (PrimanotaDocumenti.idCliFor IS NOT NULL) "
                     "OR (PrimanotaDocumenti.idCliFor IS NULL AND PrimanotaDocumenti.TipoIva = 'C')",
                     2},
        SectionQuery{"SELECT PrimanotaIva.* FROM (PrimanotaIva INNER JOIN PrimanotaDocumenti ON "
                     "PrimanotaIva.idPrimanota = PrimanotaDocumenti.idPrimanota) LEFT JOIN CliFor ON "
                     "PrimanotaDocumenti.idCliFor = CliFor.idCliFor WHERE (PrimanotaDocumenti.idCliFor IS NOT NULL) "
                     "OR (PrimanotaDocumenti.idCliFor IS NULL AND PrimanotaDocumenti.TipoIva = 'C')",
                     1},
        SectionQuery{"SELECT * FROM GiornaleTestata", 4}, SectionQuery{"SELECT * FROM GiornaleRighe", 0},
        SectionQuery{"SELECT DISTINCT Collocazione FROM Magazzino", 3},
        SectionQuery{"SELECT ECF_Fax FROM DatiAzienda", 1}));

// The query groups on CodiceArticolo and idCliFor and keeps groups with more than one row. Exactly
// one group is expected: ART1 with supplier 11, counted 2. The stored code is compared through
// compareAccessText, so any case of "ART1" passes, and on failure the text actually returned is
// printed.
TEST_F(FixtureArchive, PreCheckDuplicateSupplierGroupsWithoutCase) {
  auto rs = archive_->openQuery(
      "select CodiceArticolo, idCliFor, count(CodiceArticolo) from LinkMagazzinoFornitori group by CodiceArticolo, "
      "idCliFor having count(CodiceArticolo) > 1");
  // An assert rather than an expect, because reading a field of an empty set throws.
  ASSERT_FALSE(rs->eof());
  EXPECT_EQ(compareAccessText(rs->field("CodiceArticolo").text, "ART1"), 0) << rs->field("CodiceArticolo").text;
  EXPECT_EQ(rs->field("idCliFor").integer, 11);
  // The unnamed count column can only be reached by position, and must come out as Long.
  EXPECT_EQ(rs->fieldAt(2).type, LegacyType::Long);
  EXPECT_EQ(rs->fieldAt(2).integer, 2);
  rs->moveNext();
  EXPECT_TRUE(rs->eof());
}

// The LEFT JOIN with Is Null keeps accompanying invoices whose idDestinazione has no CliFor row.
// Numbers 2 and 3 are expected in that order, and the date column must keep its DateTime type in a
// joined result.
TEST_F(FixtureArchive, PreCheckAccompanyingInvoicesWithoutDestination) {
  auto rs = archive_->openQuery("select TestataFattAcc.* from TestataFattAcc left join CliFor on "
                                "TestataFattAcc.idDestinazione = CliFor.idCliFor where CliFor.idCliFor is null");
  std::vector<std::int64_t> numbers;
  for (; !rs->eof(); rs->moveNext()) {
    numbers.push_back(rs->field("Numero").integer);
    EXPECT_EQ(rs->field("Data").type, LegacyType::DateTime);
  }
  // Vector equality also checks the order of the rows, not only which ones came back.
  EXPECT_EQ(numbers, (std::vector<std::int64_t>{2, 3}));
}

// The join needs both conditions to hold, so a header counts as lacking movements when no movement
// matches it on the link and on idPrimanota together.
TEST_F(FixtureArchive, PreCheckJournalHeadersWithoutMovements) {
  auto rs = archive_->openQuery(
      std::string("SELECT GiornaleTestata.* ") +
      "FROM GiornaleTestata LEFT JOIN PrimanotaMovimenti ON (GiornaleTestata.LinkPrimanotaMovimenti = "
      "PrimanotaMovimenti.LinkGiornaleTestata) AND (GiornaleTestata.idPrimanota = PrimanotaMovimenti.idPrimanota)" +
      "WHERE PrimanotaMovimenti.idMovimento Is Null AND GiornaleTestata.Tipo='M'");
  // The first row is checked before moveLast, and the count only after it, because recordCount
  // before then covers only the rows seen so far.
  ASSERT_FALSE(rs->eof());
  LegacyValue first = rs->field("DataCompetenza");
  EXPECT_EQ(first.date.year, 2004);
  EXPECT_EQ(first.date.month, 2);
  EXPECT_EQ(first.date.day, 15);
  rs->moveLast();
  EXPECT_EQ(rs->recordCount(), 2);  // the lower-case kind "m" counts too
}

// A column name that this archive's DatiAzienda lacks makes openQuery throw, not return an empty
// set.
TEST_F(FixtureArchive, OldStructureIsRefused) {
  EXPECT_THROW(archive_->openQuery("SELECT ECF_Fax_Nuovo FROM DatiAzienda"), ArchiveError);
}

// Each value is checked with the Access type it arrives with, as the export writer needs both.
TEST_F(FixtureArchive, Jet4ValuesWithTheirTypes) {
  EXPECT_TRUE(archive_->isJet4());
  auto rossi = archive_->openQuery("SELECT * FROM CliFor WHERE idCliFor = 1");
  EXPECT_EQ(rossi->field("Note").type, LegacyType::Memo);
  // A Memo keeps its embedded newline as stored.
  EXPECT_EQ(rossi->field("Note").text, "Cliente storico\nseconda riga");
  EXPECT_EQ(rossi->field("DNascita").date.year, 1948);
  // An empty Memo stays Memo with empty text, not Null; the supplier's Note at the end of this
  // block is the Null case.
  auto agent = archive_->openQuery("SELECT Note FROM CliFor WHERE idCliFor = 10");
  EXPECT_EQ(agent->field("Note").type, LegacyType::Memo);
  EXPECT_EQ(agent->field("Note").text, "");
  // The literal is in upper case, the stored text in mixed case, so the comparison ignores case
  // also for the non-ASCII À.
  auto supplier = archive_->openQuery("SELECT * FROM CliFor WHERE RagioneSociale1 = 'FORNITORE SOCIETÀ'");
  ASSERT_FALSE(supplier->eof());
  EXPECT_EQ(supplier->field("RagioneSociale1").text, "Fornitore Società");
  LegacyValue late = supplier->field("DNascita");
  // A date late in the range keeps its time down to the second: 13:45:10.
  EXPECT_EQ(late.date.year, 2099);
  EXPECT_EQ(late.date.hour, 13);
  EXPECT_EQ(late.date.minute, 45);
  EXPECT_EQ(late.date.second, 10);
  EXPECT_TRUE(supplier->field("Note").isNull());

  // A lower-case literal with an ampersand must still find the stored name of row 2.
  auto ampersand = archive_->openQuery("SELECT idCliFor FROM CliFor WHERE RagioneSociale1 = 'bianchi & figli'");
  ASSERT_FALSE(ampersand->eof());
  EXPECT_EQ(ampersand->field("idCliFor").integer, 2);

  // Currency keeps four decimal places: 12.3456.
  auto commission = archive_->openQuery("SELECT ProvvFissa FROM Agenti WHERE idCliFor = 10");
  EXPECT_EQ(commission->field("ProvvFissa").type, LegacyType::Currency);
  EXPECT_DOUBLE_EQ(commission->field("ProvvFissa").number, 12.3456);
  auto item = archive_->openQuery("SELECT Giacenza, PrezzoListino FROM Magazzino WHERE Codice = 'art2'");
  EXPECT_EQ(item->field("Giacenza").type, LegacyType::Double);
  EXPECT_DOUBLE_EQ(item->field("Giacenza").number, -2);
  EXPECT_DOUBLE_EQ(item->field("PrezzoListino").number, 922337203685.4775);

  // Of the two TabellaIVA rows, row 1 is exempt, and comparing with the literal True counts
  // exactly that one.
  auto exempt = archive_->openQuery("SELECT EsenteNonImponibile FROM TabellaIVA WHERE idTabIva = 1");
  EXPECT_EQ(exempt->field("EsenteNonImponibile").type, LegacyType::Boolean);
  EXPECT_TRUE(exempt->field("EsenteNonImponibile").boolean);
  auto exemptCount = archive_->openQuery("SELECT COUNT(*) AS n FROM TabellaIVA WHERE EsenteNonImponibile = True");
  EXPECT_EQ(exemptCount->field("n").integer, 1);
  // These flags are text columns compared with 'S', unlike the Boolean above.
  auto printed = archive_->openQuery("SELECT COUNT(*) AS n FROM PrimanotaMovimenti WHERE StampatoRIBA = 'S'");
  EXPECT_EQ(printed->field("n").integer, 1);
  auto preferred = archive_->openQuery("SELECT COUNT(*) AS n FROM LinkMagazzinoFornitori WHERE Preferenziale = 'S'");
  EXPECT_EQ(preferred->field("n").integer, 2);

  // Small integer columns keep their own width: Byte here, Integer for Anno below.
  auto entry = archive_->openQuery("SELECT NRegistroIVA FROM PrimanotaDocumenti WHERE idPrimanota = 3");
  EXPECT_EQ(entry->field("NRegistroIVA").type, LegacyType::Byte);
  EXPECT_EQ(entry->field("NRegistroIVA").integer, 2);
  auto header = archive_->openQuery("SELECT Anno FROM TestataFatture");
  EXPECT_EQ(header->field("Anno").type, LegacyType::Integer);
}

// seekPrimaryKey returns whether it found the key, and noMatch reports the opposite after each
// seek. Key 7 is in TestataFatture; key 8 is not.
TEST_F(FixtureArchive, InvoiceLookupOnPrimaryKey) {
  auto invoices = archive_->openTable("TestataFatture");
  EXPECT_TRUE(invoices->seekPrimaryKey(LegacyValue::ofInteger(LegacyType::Long, 7)));
  EXPECT_FALSE(invoices->noMatch());
  EXPECT_FALSE(invoices->seekPrimaryKey(LegacyValue::ofInteger(LegacyType::Long, 8)));
  EXPECT_TRUE(invoices->noMatch());
}

// recordCount of a whole table. GiornaleMagazzino holds 3 rows, while its inner join with
// Magazzino in the list above returns 2.
TEST_F(FixtureArchive, TableCountsForTheProgressTotal) {
  EXPECT_EQ(archive_->openTable("CliFor")->recordCount(), 4);
  EXPECT_EQ(archive_->openTable("GiornaleMagazzino")->recordCount(), 3);
  EXPECT_EQ(archive_->openTable("TabellaIVA")->recordCount(), 2);
}

}  // namespace
}  // namespace legacy_archive
