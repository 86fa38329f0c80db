// The export driver on real Access files: the exact bytes it writes, its progress, the
// department question, and what is left behind when it fails.
#include <gtest/gtest.h>

#include "legacy_archive/archive.h"
#include "extractor/core/department_question.h"
#include "extractor/core/export_driver.h"
#include "extractor/core/extraction_error.h"
#include "extractor/core/extraction_run.h"
#include "extractor/core/generic_section_writer.h"
#include "extractor/core/section_writer_registry.h"
#include "extractor/core/value_tap.h"
#include "exportfile/export_writer.h"
#include "platform/growing_file.h"
#include "legacy_fixture.h"

#include <chrono>
#include <future>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace {

const std::string kReferenceRows =
    "INSERT INTO TabellaAspettoBeni (idRecord, Descrizione) VALUES (1, 'Sfuso'), (2, 'Scatole' || char(13, 10) || "
    "'grandi');\n"
    "INSERT INTO CondPag (idCondPag, Descrizione, Giorni1, FineMese1, Percentuale1, RicevutaBancaria) VALUES "
    "(1, 'Rimessa diretta', 30, 'S', 100, 'N');\n"
    "INSERT INTO TabellaIVA (idTabIva, Descrizione, Aliquota, PercDetr, EsenteNonImponibile, EsclusoFuoriCampo, "
    "ReverseCharge, Esente, NonImponibile, NonEsposta, IgnoraInElencoCliFor) VALUES "
    "(22, 'IVA 22%', 22, 0.5, 1, 'N', 'N', 'S', 'N', 'N', 'N');\n"
    "INSERT INTO TabellaProduttori (idRecord, Descrizione) VALUES (4, 'Città');\n"
    "INSERT INTO TabellaCDC (CDC, Descrizione) VALUES ('01', 'Sede');\n";

// What the first eight sections of that archive look like in the file, byte for byte
// (Windows-1252, CR LF). 7 = the rows of the five filled tables and of DatiAzienda.
const std::string kExpectedStart =
    " 7 \r\n"
    "F\r\n"
    "TabellaAspettoBeni\r\n 2 \r\n1\r\nSfuso\r\n2\r\nScatolegrandi\r\n"
    "BancheAppoggio\r\n 0 \r\n"
    "TabellaCausaliTrasporto\r\n 0 \r\n"
    "CondPag\r\n 1 \r\n1\r\nRimessa diretta\r\n30\r\nS\r\n100\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nN\r\n"
    "TabellaIVA\r\n 1 \r\n22\r\nIVA 22%\r\n22\r\n0.5\r\nT\r\nN\r\nN\r\nS\r\nN\r\nN\r\nN\r\n"
    "TabellaProduttori\r\n 1 \r\n4\r\nCitt\xE0\r\n"
    "TabellaVettori\r\n 0 \r\n"
    "TabellaCDC\r\n 1 \r\n01\r\nSede\r\n";

extractor::ExtractionRequest requestFor(const fixture::TempFolder& temp) {
  extractor::ExtractionRequest request;
  request.folder = temp.path();
  request.outputPath = temp / "export.txt";
  return request;
}

TEST(ExportDriver, WritesHeaderLinesAndReferenceSectionsExactly) {
  fixture::TempFolder temp;
  fixture::writeArchive(temp / "Dunvex.mdb", fixture::kCompanyRow + kReferenceRows);
  fixture::RecordingUi ui;
  ASSERT_EQ(extractor::runExtraction(requestFor(temp), ui), extractor::ExtractionOutcome::Exported);

  const std::string written = fixture::readFile(temp / "export.txt");
  ASSERT_EQ(written.substr(0, kExpectedStart.size()), kExpectedStart);
  // Later sections follow in file order as far as their writers exist.
  const std::string rest = written.substr(kExpectedStart.size());
  EXPECT_TRUE(rest.empty() || rest.rfind("EserciziContabili\r\n", 0) == 0) << rest.substr(0, 40);
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_EQ(ui.busyDepth, 0);
}

TEST(ExportDriver, ShowsProgressEveryHundredRecords) {
  fixture::TempFolder temp;
  fixture::writeArchive(temp / "Dunvex.mdb",
                        std::string(fixture::kCompanyRow) +
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
                            "INSERT INTO TabellaAspettoBeni (idRecord, Descrizione) SELECT i, 'Voce' FROM n;\n");
  fixture::RecordingUi ui;
  extractor::ExportDriver(ui, {}).exportArchive(temp / "Dunvex.mdb", temp / "export.txt");
  ASSERT_GE(ui.statusTexts.size(), 2u);
  EXPECT_EQ(ui.statusTexts[0], "Avanzamento: 100/251");
  EXPECT_EQ(ui.statusTexts[1], "Avanzamento: 200/251");
}

// A reader following the file while it is written (the pre-flight check's scan) reads
// the bytes that end up at the output path; when the export fails part-way, the reader
// is told so instead of seeing a short file.
std::string followedBytes(const std::string& sql, const std::string& outputPath, bool& exportFailed) {
  fixture::TempFolder temp;
  fixture::writeArchive(temp / "Dunvex.mdb", sql);
  auto growing = std::make_shared<platform::GrowingFile>();
  auto reading = std::async(std::launch::async, [growing]() -> std::string {
    try {
      auto in = growing->openReader();
      return std::string((std::istreambuf_iterator<char>(*in)), std::istreambuf_iterator<char>());
    } catch (const std::runtime_error& error) {
      return std::string("failed: ") + error.what();
    }
  });
  extractor::ExportOptions options;
  options.growingOutput = growing;
  fixture::RecordingUi ui;
  exportFailed = false;
  try {
    extractor::ExportDriver(ui, options).exportArchive(temp / "Dunvex.mdb", outputPath);
  } catch (...) {
    exportFailed = true;
  }
  if (reading.wait_for(std::chrono::seconds(60)) != std::future_status::ready) return "the reader did not return";
  return reading.get();
}

TEST(ExportDriver, GrowingOutputIsFollowedToTheFileWritten) {
  fixture::TempFolder out;
  bool failed = false;
  const std::string followed = followedBytes(fixture::kCompanyRow + kReferenceRows, out / "export.txt", failed);
  ASSERT_FALSE(failed);
  EXPECT_EQ(followed, fixture::readFile(out / "export.txt"));
  EXPECT_EQ(followed.substr(0, kExpectedStart.size()), kExpectedStart);

  // CondPag (4th section) with an id beyond 16 bits: the export stops after three sections.
  const std::string stopped =
      followedBytes(fixture::kCompanyRow + kReferenceRows +
                        "INSERT INTO CondPag (idCondPag, Descrizione) VALUES (40000, 'Troppo');\n",
                    out / "stopped.txt", failed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(stopped, "failed: Il file " + (out / "stopped.txt") + " non è stato completato: la scrittura si è interrotta");
  EXPECT_FALSE(fixture::exists(out / "stopped.txt"));
}

// A section without a writer would end the export early with a file that passes for a
// complete one: a registry that lacks one is refused before anything is opened, and the
// program's own registry has them all.
TEST(ExportDriver, RegistryWithoutEveryWriterIsRefused) {
  EXPECT_NO_THROW(extractor::sectionWriters().requireEverySection());

  fixture::TempFolder temp;
  fixture::writeArchive(temp / "Dunvex.mdb", fixture::kCompanyRow + kReferenceRows);
  extractor::SectionWriterRegistry writers;
  writers.add("TabellaAspettoBeni", extractor::genericSectionWriter("TabellaAspettoBeni"));
  writers.add("TabellaCausaliTrasporto", extractor::genericSectionWriter("TabellaCausaliTrasporto"));
  EXPECT_EQ(writers.missingSections().front(), "BancheAppoggio");
  fixture::RecordingUi ui;
  try {
    extractor::ExportDriver(ui, {}, writers).exportArchive(temp / "Dunvex.mdb", temp / "export.txt");
    FAIL() << "a registry without BancheAppoggio was accepted";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("BancheAppoggio, CondPag"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fixture::exists(temp / "export.txt"));
}

// A failure part-way leaves the output path as it was: a file that was there before
// keeps its bytes, and no file of the run is left in the folder.
struct FailureCase {
  const char* name;
  std::string sql;
  int errorNumber;
};

class ExportFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ExportFailureTest, LeavesNoOutputFile) {
  fixture::TempFolder temp;
  fixture::writeArchive(temp / "Dunvex.mdb", fixture::kCompanyRow + kReferenceRows + GetParam().sql);
  fixture::writeFile(temp / "export.txt", "an older file\r\n");
  fixture::RecordingUi ui;
  try {
    extractor::runExtraction(requestFor(temp), ui);
    FAIL() << "the export should have failed";
  } catch (...) {
    const extractor::ErrorDescription error = extractor::describeError(std::current_exception());
    EXPECT_EQ(error.number, GetParam().errorNumber) << error.description;
    EXPECT_EQ(extractor::unexpectedErrorMessage(error).rfind("Si è verificato un errore imprevisto n. " +
                                                              std::to_string(GetParam().errorNumber) +
                                                              " descrizione dell'errore:\n\n",
                                                          0),
              0u);
  }
  EXPECT_EQ(fixture::readFile(temp / "export.txt"), "an older file\r\n");
  EXPECT_EQ(fixture::listFolder(temp.path()), (std::vector<std::string>{"Dunvex.mdb", "export.txt"}));
  EXPECT_EQ(ui.busyDepth, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportFailureTest,
    ::testing::Values(
        // CondPag (4th section) with an id beyond 16 bits: overflow after three sections.
        FailureCase{"payment_id_overflow", "INSERT INTO CondPag (idCondPag, Descrizione) VALUES (40000, 'Troppo');\n",
                    extractor::ExtractionError::kOverflow},
        FailureCase{"more_than_1000_payment_conditions",
                    "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 1001) "
                    "INSERT INTO CondPag (idCondPag, Descrizione) SELECT i, 'Rata' FROM n;\n",
                    extractor::ExtractionError::kSubscriptOutOfRange},
        // TabellaIVA (5th section) lost a field: the engine refuses the row read.
        FailureCase{"field_missing_in_fifth_section",
                    "DROP TABLE TabellaIVA; CREATE TABLE TabellaIVA (idTabIva Long, Descrizione Text(50));\n"
                    "INSERT INTO TabellaIVA VALUES (1, 'x');\n",
                    3265}),
    [](const auto& info) { return std::string(info.param.name); });

// A damaged row: the stored start of a text field lies past its end, so its length comes
// out negative. The message says which table is damaged, not a bare "subscript out of
// range".
TEST(ExportDriver, DamagedRowNamesItsTable) {
  fixture::TempFolder temp;
  fixture::writeArchive(temp / "Dunvex.mdb", std::string(fixture::kCompanyRow) +
                                                 "INSERT INTO TabellaAspettoBeni (idRecord, Descrizione) VALUES "
                                                 "(1, 'Zqxmarkerzz');\n");
  std::string bytes = fixture::readFile(temp / "Dunvex.mdb");
  std::string marker;
  for (char c : std::string("Zqxmarkerzz")) marker += std::string{c, '\0'};  // Jet 4 text: UCS-2
  const std::size_t at = bytes.find(marker);
  ASSERT_NE(at, std::string::npos);
  // Jet 4 data page: row count at 12, row starts from 14; rows fill the page from its end.
  const std::size_t page = at / 4096 * 4096;
  auto u16 = [&](std::size_t offset) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[offset])) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[offset + 1])) << 8;
  };
  std::size_t rowEnd = page + 4096;
  for (unsigned row = 0; row < u16(page + 12); ++row) {
    const std::size_t rowStart = page + (u16(page + 14 + 2 * row) & 0x1fff);
    if (rowStart <= at && at < rowEnd) break;
    rowEnd = rowStart;
  }
  // The row ends with: end of data, the one variable column's start, the variable
  // column count, one byte of null mask (two columns).
  const std::size_t variableStart = rowEnd - 5;
  ASSERT_EQ(u16(variableStart), 6u);  // right after the column count and the Long
  bytes[variableStart] = static_cast<char>(u16(variableStart - 2) + 2);
  fixture::writeFile(temp / "Dunvex.mdb", bytes);
  fixture::writeFile(temp / "export.txt", "an older file\r\n");

  fixture::RecordingUi ui;
  try {
    extractor::ExportDriver(ui, {}).exportArchive(temp / "Dunvex.mdb", temp / "export.txt");
    FAIL() << "the damaged row was read";
  } catch (...) {
    const extractor::ErrorDescription error = extractor::describeError(std::current_exception());
    EXPECT_EQ(error.number, 3343);
    EXPECT_NE(error.description.find("\"TabellaAspettoBeni\""), std::string::npos) << error.description;
    EXPECT_NE(error.description.find("danneggiat"), std::string::npos) << error.description;
    EXPECT_EQ(error.description.find("Indice non compreso"), std::string::npos) << error.description;
  }
  EXPECT_EQ(fixture::readFile(temp / "export.txt"), "an older file\r\n");
}

TEST(ExtractionRun, RefusesMissingFolderAndMissingArchive) {
  fixture::TempFolder temp;
  fixture::RecordingUi ui;
  extractor::ExtractionRequest request = requestFor(temp);
  request.folder = temp / "nowhere";
  EXPECT_EQ(extractor::runExtraction(request, ui), extractor::ExtractionOutcome::FolderMissing);
  request.folder = "";
  EXPECT_EQ(extractor::runExtraction(request, ui), extractor::ExtractionOutcome::FolderMissing);
  request.folder = temp.path();
  EXPECT_EQ(extractor::runExtraction(request, ui), extractor::ExtractionOutcome::NoArchive);
  EXPECT_FALSE(fixture::exists(temp / "export.txt"));
}

TEST(ExtractionRun, FailedPrecheckWritesNothing) {
  fixture::TempFolder temp;
  fixture::writeArchive(temp / "Dunvex.mdb",
                        "DROP TABLE DatiAzienda; CREATE TABLE DatiAzienda (RagioneSociale1 Text(50));\n");
  fixture::RecordingUi ui;
  EXPECT_EQ(extractor::runExtraction(requestFor(temp), ui), extractor::ExtractionOutcome::PrecheckFailed);
  ASSERT_EQ(ui.reports.size(), 1u);
  EXPECT_EQ(ui.reports[0].rfind("Gli archivi di Dunvex contabilità non sono aggiornati.", 0), 0u);
  EXPECT_FALSE(fixture::exists(temp / "export.txt"));
}

// A note holding a line the reader would take for the end of the note cannot travel in
// the file: the extractor refuses the archive as a failed pre-check does, naming every
// such note (section, key, field) and the remedy, and writes nothing at the output path.
// The reader ends a line at CR, LF or CR LF, and so does the search.
TEST(ExtractionRun, NoteHoldingTheEndOfNoteLineIsRefusedLikeAPrecheck) {
  fixture::TempFolder temp;
  const std::string marker = "'@#£$%&/()=?<>FINE MEMO@#£$%&/()=?<>'";
  fixture::writeArchive(
      temp / "Dunvex.mdb",
      std::string(fixture::kCompanyRow) +
          "INSERT INTO CliFor (idCliFor, RagioneSociale1, Note) VALUES (1, 'Rossi', 'a' || char(13, 10) || " + marker +
          " || char(13, 13, 10) || 'b'), (2, 'Bianchi', 'nota qualunque');\n"
          "INSERT INTO Magazzino (codice, Descrizione, Note) VALUES ('A001', 'Viti', 'x' || char(13) || " + marker +
          " || char(13) || 'y');\n"
          "INSERT INTO PrimanotaDocumenti (idPrimanota, idCliFor, Note) VALUES (5, 2, " + marker + ");\n");
  fixture::writeFile(temp / "export.txt", "an older file\r\n");
  fixture::RecordingUi ui;
  EXPECT_EQ(extractor::runExtraction(requestFor(temp), ui), extractor::ExtractionOutcome::PrecheckFailed);
  ASSERT_EQ(ui.reports.size(), 1u);
  EXPECT_EQ(ui.reports[0],
            "Alcune note contengono una riga uguale a quella che nel file di esportazione chiude ogni nota "
            "(@#£$%&/()=?<>FINE MEMO@#£$%&/()=?<>): il file non può contenerle.\r\n"
            "Prima di effettuare l'importazione è necessario utilizzare Dunvex contabilità per togliere quella riga "
            "dalle note elencate.\r\n"
            "Ecco l'elenco delle note da modificare: \r\n\r\n"
            "Sezione CliFor, idCliFor 1, campo Note\r\n"
            "Sezione Magazzino, codice A001, campo Note\r\n"
            "Sezione PrimanotaDocumenti, idPrimanota 5, campo Note\r\n");
  EXPECT_EQ(fixture::readFile(temp / "export.txt"), "an older file\r\n");
  EXPECT_EQ(fixture::listFolder(temp.path()), (std::vector<std::string>{"Dunvex.mdb", "export.txt"}));
}

// The department flag of header line 2.
struct DepartmentCase {
  const char* name;
  bool retailModule;
  std::string locations;  // VALUES list for Magazzino (codice, Collocazione); "" drops the table
  bool answer;
  const char* flag;
  bool asked;
};

class DepartmentTest : public ::testing::TestWithParam<DepartmentCase> {};

TEST_P(DepartmentTest, DecidesHeaderLineTwo) {
  const DepartmentCase& c = GetParam();
  fixture::TempFolder temp;
  fixture::writeArchive(temp / "Dunvex.mdb", c.locations.empty()
                                                 ? std::string("DROP TABLE Magazzino;")
                                                 : "INSERT INTO Magazzino (codice, Collocazione) VALUES " +
                                                       c.locations + ";");
  auto archive = legacy_archive::Archive::open(temp / "Dunvex.mdb");
  fixture::RecordingUi ui;
  ui.answer = c.answer;
  EXPECT_EQ(extractor::departmentFlag(*archive, c.retailModule, ui), c.flag);
  EXPECT_EQ(ui.questions.size(), c.asked ? 1u : 0u);
  if (c.asked) {
    EXPECT_EQ(ui.questions[0], extractor::kDepartmentQuestion);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DepartmentTest,
    ::testing::Values(DepartmentCase{"no_retail_module", false, "('A', '1')", true, "F", false},
                      DepartmentCase{"answer_yes", true, "('A', '1'), ('B', '1'), ('C', 'Scaffale')", true, "T", true},
                      DepartmentCase{"answer_no", true, "('A', '1')", false, "F", true},
                      DepartmentCase{"two_digits", true, "('A', 'abc'), ('B', '12')", true, "T", true},
                      DepartmentCase{"leading_blank", true, "('A', ' 5')", true, "T", true},
                      DepartmentCase{"no_department_like_value", true,
                                     "('A', '0'), ('B', 'abc'), ('C', '123'), ('D', ''), ('E', NULL), ('F', '-1')",
                                     true, "F", false},
                      DepartmentCase{"no_items_table", true, "", true, "F", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Department, QuestionText) {
  EXPECT_EQ(std::string(extractor::kDepartmentQuestion),
            "Per questa copia di Dunvex contabilità è attivato il modulo di vendita al dettaglio.\r\n"
            "Per ogni articolo di magazzino Dunvex contabilità poteva utilizzare la collocazione per memorizzare il "
            "reparto da utilizzare quando si stampa lo scontrino.\r\n"
            "Sembra che questi archivi contengano i valori del reparto nella collocazione degli articoli di "
            "magazzino.\r\n\r\n"
            "Vuoi utilizzare i dati contenuti nella collocazione per impostare il reparto negli archivi importati in "
            "Kaltro?");
}

}  // namespace

namespace {

// The observer of ExportOptions names every value the file holds otherwise than the
// archive: characters written as "?", references to payment conditions CondPag did not
// write, a note with a line the reader takes for its end. Values kept as they are tell
// it nothing.
TEST(ExportDriver, TellsWhichRecordsLoseCharactersOrReferences) {
  fixture::TempFolder temp;
  fixture::writeArchive(temp / "Dunvex.mdb",
                        std::string(fixture::kCompanyRow) +
                            "INSERT INTO CondPag (idCondPag, Descrizione) VALUES (1, 'Rimessa diretta');\n"
                            "INSERT INTO CliFor (idCliFor, RagioneSociale1, idCondPag) VALUES "
                            "(1, 'Città', 1), (2, 'Łódź', 1), (3, 'Rossi', 7);\n"
                            "UPDATE CliFor SET Note = 'x' || char(13, 10) || '@#£$%&/()=?<>FINE MEMO@#£$%&/()=?<>' "
                            "WHERE idCliFor = 1;\n");
  std::vector<extractor::WrittenChange> changes;
  extractor::ExportOptions options;
  options.valueChanged = [&changes](const extractor::WrittenChange& change) { changes.push_back(change); };
  options.refuseMemoMarkerLines = false;  // as the pre-flight check exports
  fixture::RecordingUi ui;
  extractor::ExportDriver(ui, options).exportArchive(temp / "Dunvex.mdb", temp / "export.txt");

  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].kind, extractor::WrittenChange::Kind::MemoHoldsEndMarker);
  EXPECT_EQ(changes[0].section, "CliFor");
  EXPECT_EQ(changes[0].field, "Note");
  EXPECT_EQ(changes[0].key, "1");
  EXPECT_EQ(changes[1].kind, extractor::WrittenChange::Kind::CharactersReplaced);
  EXPECT_EQ(changes[1].section, "CliFor");
  EXPECT_EQ(changes[1].field, "RagioneSociale1");
  EXPECT_EQ(changes[1].key, "2");
  EXPECT_EQ(changes[1].count, 2);  // "Ł" and "ź"; "ó" is in Windows-1252
  EXPECT_EQ(changes[2].kind, extractor::WrittenChange::Kind::PaymentConditionDropped);
  EXPECT_EQ(changes[2].section, "CliFor");
  EXPECT_EQ(changes[2].field, "idCondPag");
  EXPECT_EQ(changes[2].key, "3");
  EXPECT_EQ(changes[2].value, "7");
}

// The values the import's rules change are told too, with the value as the archive holds
// it: a text field's control characters and line breaks (tab kept), a flag that is not
// exactly "S" and does not say no, a Null key. Plain "N", empty and Null flags say no.
TEST(ExportDriver, TellsWhichValuesTheImportRulesChange) {
  fixture::TempFolder temp;
  fixture::writeArchive(temp / "Dunvex.mdb",
                        std::string(fixture::kCompanyRow) +
                            "INSERT INTO TabellaCausaliTrasporto VALUES (1, 'Vendita' || char(9) || 'estero', 'S'), "
                            "(2, 'Reso' || char(13, 10) || 'merce', 's'), (3, 'Conto visione', 'N'), "
                            "(4, 'Omaggio', NULL), (5, 'Prova', 'T');\n"
                            "INSERT INTO TabellaCDC VALUES (NULL, 'Senza codice');\n");
  std::vector<extractor::WrittenChange> changes;
  extractor::ExportOptions options;
  options.valueChanged = [&changes](const extractor::WrittenChange& change) { changes.push_back(change); };
  fixture::RecordingUi ui;
  extractor::ExportDriver(ui, options).exportArchive(temp / "Dunvex.mdb", temp / "export.txt");

  std::vector<std::string> told;
  for (const extractor::WrittenChange& change : changes) {
    if (change.section == "DatiAzienda") continue;
    told.push_back(std::to_string(static_cast<int>(change.kind)) + " " + change.section + " " + change.key + " " +
                   change.field + " " + change.value + " " + std::to_string(change.count));
  }
  using Kind = extractor::WrittenChange::Kind;
  const auto kind = [](Kind k) { return std::to_string(static_cast<int>(k)); };
  EXPECT_EQ(told, (std::vector<std::string>{
                      kind(Kind::ControlCharactersRemoved) + " TabellaCausaliTrasporto 2 Descrizione  2",
                      kind(Kind::FlagReadAsNo) + " TabellaCausaliTrasporto 2 FatturareDDT s 1",
                      kind(Kind::FlagReadAsNo) + " TabellaCausaliTrasporto 5 FatturareDDT T 1",
                      kind(Kind::NullKeyStored) + " TabellaCDC  CDC '' 1",
                  }));
}

}  // namespace

namespace {

// Writes what a tap is handed, as the file would hold it.
class RewritingTap : public extractor::ValueTap {
 public:
  explicit RewritingTap(std::ostream& out) : writer_(out) {}
  void beginSection(const exportfile::catalogue::SectionSpec& section, long count) override {
    writer_.printLine(section.name);
    writer_.printCount(count);
  }
  void record(const exportfile::catalogue::SectionSpec& section,
              const std::vector<exportfile::LegacyValue>& values) override {
    ASSERT_EQ(values.size(), section.lines.size());
    for (std::size_t i = 0; i < values.size(); ++i)
      writer_.writeValue(values[i], section.lines[i].writeAs == exportfile::catalogue::WriteAs::Memo);
  }

 private:
  exportfile::ExportWriter writer_;
};

// A tap is handed every record of every section exactly as the writers write it: the
// references CondPag did not write as Null, the layout rows left out not at all, an
// entry whose invoice is gone as "P_" without document. Written out again, it gives the
// export file's sections byte for byte; the export itself writes nothing when tapped.
TEST(ExportDriver, ATapIsHandedEveryValueTheFileHolds) {
  fixture::TempFolder temp;
  fixture::writeArchive(
      temp / "Dunvex.mdb",
      fixture::kCompanyRow + kReferenceRows +
          "INSERT INTO CliFor (idCliFor, RagioneSociale1, idCondPag, Note) VALUES (1, 'Città', 1, 'riga' || "
          "char(13, 10) || 'due'), (2, 'Rossi', 7, NULL);\n"
          "INSERT INTO StampaPersonalizzata (idRecord, TipoDocumento, TestataRighe, NumeroOrdine, Descrizione) VALUES "
          "(1, 'B_', 'R', 300, 'fuori'), (2, 'B_', 'R', 301, 'dentro');\n"
          "INSERT INTO PrimanotaDocumenti (idPrimanota, idDocumento, CreatoDa, idCliFor, NDocumento) VALUES "
          "(5, 99, 'F_', 1, '12');\n");
  fixture::RecordingUi ui;
  extractor::ExportDriver(ui, {}).exportArchive(temp / "Dunvex.mdb", temp / "export.txt");
  const std::string written = fixture::readFile(temp / "export.txt");

  std::ostringstream tapped(std::ios::binary);
  RewritingTap tap(tapped);
  auto archive = legacy_archive::Archive::open(temp / "Dunvex.mdb");
  extractor::ExportDriver(ui, {}).tapArchive(*archive, tap);
  archive->close();

  // The file after its two header lines.
  const std::size_t sections = written.find("\r\n", written.find("\r\n") + 2) + 2;
  EXPECT_EQ(tapped.str(), written.substr(sections));
  EXPECT_NE(written.find("StampaPersonalizzata\r\n 1 \r\n"), std::string::npos);
  EXPECT_NE(written.find("\r\nP_\r\n"), std::string::npos);
}

}  // namespace
