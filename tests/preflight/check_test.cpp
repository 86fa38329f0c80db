// "migra_dunvex check" predicts what "migra_dunvex run" does: for a table of archives,
// each broken in one known way (and one with several problems), the check's exit code is
// the run's, its report names the record(s), and the Kaltro folder is byte-identical
// after the check. A clean archive checks 0 and migrates 0.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "run_support.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using cli_test::MigraDunvex;
using cli_test::Quote;

std::string BaseSql() {
  return test_support::readFile(test_support::environment("PROJECT_SOURCE_DIR") + "/tests/e2e/e2e_archive.sql");
}

bool IsMigrationRecord(const fs::path& file) {
  return file.filename().string().rfind("Verbale migrazione Dunvex ", 0) == 0;
}

// Every file of the folder (recursively) with its bytes; the migration records a run
// leaves beside the databases are not part of what a run must leave as it was.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && !IsMigrationRecord(entry.path()))
      files[entry.path().string()] = test_support::readFile(entry.path().string());
  }
  return files;
}

// The text of the one migration record in the folder ("" when there is none).
std::string MigrationRecordIn(const std::string& folder) {
  std::string text;
  int records = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (IsMigrationRecord(entry.path())) {
      text = test_support::readFile(entry.path().string());
      ++records;
    }
  }
  EXPECT_LE(records, 1) << folder;
  return text;
}

// "migra_dunvex COMMAND DIR/dunvex DIR/kaltro", its temporary files in DIR.
cli_test::ProgramRun OnInstallation(const std::string& command, const test_support::TempFolder& dir) {
  return MigraDunvex(command + " " + Quote(dir / "dunvex") + " " + Quote(dir / "kaltro"), dir.path() + "/");
}

// The check of the installation in DIR; a Kaltro folder it changed fails the test.
cli_test::ProgramRun CheckLeavingKaltroAsItWas(const test_support::TempFolder& dir) {
  const auto before = Snapshot(dir / "kaltro");
  cli_test::ProgramRun check = OnInstallation("check", dir);
  EXPECT_EQ(Snapshot(dir / "kaltro"), before) << "the check changed the Kaltro folder";
  return check;
}

void InstallKaltro(const std::string& folder, bool multiCompany) {
  std::string command =
      Quote(test_support::environment("PROJECT_SOURCE_DIR") + "/scripts/kaltro-dev-install") + " " + Quote(folder);
  if (multiCompany) command += " --multi-company";
  command += " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

struct BrokenArchive {
  const char* name;
  const char* sql;                 // run after the e2e fixture
  int exitCode;                    // what check predicts and run ends with
  std::vector<const char*> named;  // texts the check's report must hold
  const char* options = "";        // given to both check and run
  // Only Kaltro's rules tell: the check without a Kaltro folder cannot see it.
  bool kaltroRule = false;
  std::vector<const char*> trialNamed = {};  // texts of the check's trial import alone
};

const BrokenArchive kArchives[] = {
    // The fixture's own changes: a reference to a payment condition CondPag lacks, an
    // agent without its customer row, the layout rows Kaltro sets itself.
    {"clean",
     "",
     0,
     {"Esito previsto: la migrazione può terminare (codice 0).",
      "Riferimenti a condizioni di pagamento non esportate (diventano vuoti): 3 (CliFor 11 idCondPag = 7;",
      "Agenti senza la loro anagrafica cliente/fornitore (non esportati): 1 (Agenti 40)",
      "Clienti con un agente non esportato (non collegati all'agente): 1 (CliFor 12 (agente 40))",
      "Righe di stampa personalizzata lasciate fuori (Kaltro le imposta da sé): 4",
      "Prova di importazione in una copia privata di Kaltro: riuscita."}},
    {"layout code outside the table",
     "INSERT INTO StampaPersonalizzata (idRecord, TipoDocumento, TestataRighe, NumeroOrdine) VALUES (900, 'xx', 'T', "
     "1);",
     3,
     {"sezione StampaPersonalizzata", "valore \"xx\"", "ConvertiTipoDocumento"}},
    {"counter code in lower case",
     "INSERT INTO ProgrDocumenti VALUES (2026, 'oc', 5);",
     3,
     {"sezione ProgrDocumenti", "valore \"oc\""}},
    {"decimal VAT progressive",
     "UPDATE PrimanotaDocumenti SET ProgrIVA = 12.5 WHERE idPrimanota = 1;",
     3,
     {"Progressivi IVA con decimali", "sezione PrimanotaDocumenti, chiave 1, valore \"12.5\""}},
    {"two company rows",
     "INSERT INTO DatiAzienda SELECT * FROM DatiAzienda;",
     3,
     {"sezione DatiAzienda", "valore \"2 righe\""}},
    {"delivery note without a year",
     "UPDATE TestataBolle SET Anno = NULL WHERE idDocumento = 203;",
     3,
     {"Bolle o fatture senza anno", "sezione TestataBolle, chiave 203"}},
    {"year of delivery notes without numbers",
     "INSERT INTO TestataBolle (idDocumento, idCliFor, Numero, Anno) VALUES (250, 2, NULL, 2030);",
     3,
     {"sezione TestataBolle, chiave anno 2030"}},
    {"journal movement not exported",
     "UPDATE PrimanotaDocumenti SET idCliFor = NULL, TipoIva = 'V' WHERE idPrimanota = 1;",
     3,
     {"senza il loro movimento", "sezione GiornaleTestata, chiave 301"}},
    {"payment condition id out of range",
     "INSERT INTO CondPag (idCondPag, Descrizione) VALUES (40000, 'Troppo');",
     4,
     {"sezione CondPag, chiave 40000"}},
    {"payment condition out of range and records behind it",
     "INSERT INTO CondPag (idCondPag, Descrizione) VALUES (40000, 'Troppo');"
     "INSERT INTO ProgrDocumenti VALUES (2026, 'oc', 5);",
     4,
     {"sezione CondPag, chiave 40000", "Overflow: Codice di condizione di pagamento fuori intervallo: 40000",
      "valore \"oc\""}},
    {"more than 1000 payment conditions",
     "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 1100) "
     "INSERT INTO CondPag (idCondPag, Descrizione) SELECT i, 'Condizione' FROM n;",
     4,
     {"Troppe condizioni di pagamento", "valore \"1004 condizioni di pagamento\""}},
    {"two pre-checks fail",
     "INSERT INTO LinkMagazzinoFornitori VALUES (6, 11, 'A001', 0, 0, 0, 'D', 'N', NULL, NULL);"
     "UPDATE GiornaleTestata SET LinkPrimanotaMovimenti = 99 WHERE idTestata = 301;",
     4,
     {"A001", "301"}},
    // What Kaltro's own rules refuse: the scan names the faulty record (the duplicated
    // code itself, the orphan row and its missing parent), the trial goes past each
    // refused row and names it too.
    {"model row without its model",
     "INSERT INTO ModelliRighe VALUES (9, 77, '60', 3, NULL, 'A');",
     3,
     {"Righe senza la loro riga principale (1)",
      "sezione ModelliRighe, chiave 9, campo idModello (in Kaltro ID_MODELLO), valore \"77\": Kaltro vuole che "
      "esista la riga principale in MODELLI_TESTATA (ID_MODELLO) con questo valore"},
     "",
     true,
     {"- sezione ModelliRighe, chiave 9: manca la riga principale a cui rimanda (chiave esterna) — dal database: "
      "violation of FOREIGN KEY constraint \"FK_MODELLI_RIGHE_TESTATA\""}},
    {"journal row without its header",
     "INSERT INTO GiornaleRighe VALUES (409, 399, '01.01', 5, 0, 3, 'Orfana', NULL, 0, NULL, NULL);",
     3,
     {"sezione GiornaleRighe, chiave 409, campo idTestata (in Kaltro ID_TESTATA), valore \"399\"",
      "GIORNALE_TESTATA (ID_TESTATA)"},
     "",
     true},
    {"item code duplicated by a trailing blank",
     "INSERT INTO Magazzino (Famiglia, codice, Descrizione) VALUES ('F', 'A001 ', 'Doppione');",
     3,
     {"Codici che Kaltro considera ripetuti (1)",
      "sezione Magazzino, chiave A001 , campo codice (in Kaltro CODICE), valore \"A001 \": Kaltro lo considera "
      "uguale a quello del record con chiave \"A001\" (per Kaltro gli spazi finali non contano)"},
     "",
     true,
     {"- sezione Magazzino, chiave A001 : chiave primaria o univoca già presente — dal database: "}},
    {"item code duplicated by letter case",
     "INSERT INTO Magazzino (Famiglia, codice, Descrizione) VALUES ('F', 'a001', 'Doppione');",
     3,
     {"Codici articolo che Dunvex considera uguali (differiscono solo per maiuscole e minuscole) (1)",
      "sezione Magazzino, chiave a001, campo codice, valore \"a001\": Dunvex lo considera uguale al codice del "
      "record con chiave \"A001\"",
      "Righe rifiutate di conseguenza", "sezione GiornaleMagazzino, chiave 1,"},
     "",
     true},
    {"account code duplicated by a trailing blank",
     "INSERT INTO PianoConti VALUES ('60 ', 'Ricavi diversi', NULL, NULL, NULL, NULL, 'E', 'N', NULL);",
     3,
     {"sezione PianoConti, chiave 60 , campo",
      "valore \"60 \": Kaltro lo considera uguale a quello del record "
      "con chiave \"60\""},
     "",
     true},
    {"three refusals of Kaltro at once",
     "INSERT INTO Magazzino (Famiglia, codice, Descrizione) VALUES ('F', 'a001', 'Doppione');"
     "INSERT INTO GiornaleRighe VALUES (409, 399, '01.01', 5, 0, 3, 'Orfana', NULL, 0, NULL, NULL);"
     "INSERT INTO ModelliRighe VALUES (9, 77, '60', 3, NULL, 'A');",
     3,
     {"sezione Magazzino, chiave a001", "sezione GiornaleMagazzino, chiave 1,", "sezione GiornaleRighe, chiave 409",
      "valore \"399\"", "sezione ModelliRighe, chiave 9", "valore \"77\""},
     "",
     true,
     // The trial goes past each refused row: all four named, none unforeseen.
     {"righe rifiutate (4)", "- sezione GiornaleMagazzino, chiave 1: chiave primaria o univoca già presente",
      "- sezione LinkMagazzinoFornitori, chiave 1: chiave primaria o univoca già presente",
      "- sezione GiornaleRighe, chiave 409: manca la riga principale", "- sezione ModelliRighe, chiave 9: manca"}},
    {"archive of an older Dunvex",
     "ALTER TABLE Magazzino DROP COLUMN Barcode;",
     4,
     {"Archivio di Dunvex di una versione precedente (1)",
      "Nell'archivio manca il campo \"Barcode\" della tabella \"Magazzino\" (letto per la sezione "
      "BarcodeMagazzino)",
      "aggiornare Dunvex contabilità all'ultima versione ed eseguire la manutenzione degli archivi"}},
    {"characters Windows-1252 cannot hold",
     "UPDATE CliFor SET RagioneSociale1 = 'Łódź' WHERE idCliFor = 2;",
     0,
     {"Caratteri non rappresentabili in Windows-1252 scritti come \"?\": 2 (CliFor 2 RagioneSociale1)"}},
    // The file cannot carry such a note: the extraction refuses the archive. The reader
    // ends a line at CR, LF or CR LF, and the check looks for the line the same way.
    {"note holding the end-of-memo line",
     "UPDATE CliFor SET Note = 'a' || char(13, 10) || '@#£$%&/()=?<>FINE MEMO@#£$%&/()=?<>' || char(13, 10) || 'b' "
     "WHERE idCliFor = 2;",
     4,
     {"Note che contengono la riga di fine nota", "sezione CliFor, chiave 2 (campo Note)",
      "in Dunvex togliere quella riga dalla nota indicata", "Esito previsto: l'estrazione sarà rifiutata (codice 4)."}},
    {"note holding the end-of-memo line before CR CR LF",
     "UPDATE CliFor SET Note = 'a' || char(13, 10) || '@#£$%&/()=?<>FINE MEMO@#£$%&/()=?<>' || char(13, 13, 10) || "
     "'b' WHERE idCliFor = 2;",
     4,
     {"sezione CliFor, chiave 2 (campo Note)"}},
    {"note holding the end-of-memo line between lone CRs",
     "UPDATE Magazzino SET Note = 'a' || char(13) || '@#£$%&/()=?<>FINE MEMO@#£$%&/()=?<>' || char(13) || 'b' "
     "WHERE codice = 'A001';",
     4,
     {"sezione Magazzino, chiave A001 (campo Note)"}},
    // Numbers an integer column cannot hold stop the import; they were stored as 1, 1
    // and 2147483647.
    {"VAT progressive with an exponent",
     "UPDATE PrimanotaDocumenti SET ProgrIVA = 1e15 WHERE idPrimanota = 1;",
     3,
     {"Numeri che Kaltro non può memorizzare senza cambiarli",
      "sezione PrimanotaDocumenti, chiave 1 (campo ProgrIVA), valore \"1E+15\""}},
    {"VAT progressive below one",
     "UPDATE PrimanotaDocumenti SET ProgrIVA = 1e-5 WHERE idPrimanota = 1;",
     3,
     {"sezione PrimanotaDocumenti, chiave 1 (campo ProgrIVA), valore \"1E-05\""}},
    // The largest double: the engine refuses the 16-digit text the database layer makes
    // of it. It was stored as 0.
    {"quantity at the largest double",
     "UPDATE Magazzino SET Giacenza = 1.7976931348623157e308 WHERE codice = 'A001';",
     3,
     {"sezione Magazzino, chiave A001 (campo Giacenza), valore \"1.7976931348623157E+308\""}},
    {"VAT progressive beyond 32 bits",
     "UPDATE PrimanotaDocumenti SET ProgrIVA = 3e9 WHERE idPrimanota = 1;",
     3,
     {"sezione PrimanotaDocumenti, chiave 1 (campo ProgrIVA), valore \"3000000000\""}},
    {"departments from locations",
     "",
     0,
     {"Reparti presi dalla collocazione degli articoli: 1 (Magazzino A001 → reparto 7)"},
     " --department-from-location"},
    {"several problems",
     "INSERT INTO ProgrDocumenti VALUES (2026, 'oc', 5);"
     "UPDATE PrimanotaDocumenti SET ProgrIVA = 12.5 WHERE idPrimanota = 1;"
     "UPDATE TestataBolle SET Anno = NULL WHERE idDocumento = 203;",
     3,
     {"valore \"oc\"", "valore \"12.5\"", "sezione TestataBolle, chiave 203"}},
};

class CheckPredictsRun : public ::testing::TestWithParam<BrokenArchive> {};

TEST_P(CheckPredictsRun, SameExitCodeRecordsNamedTargetUntouched) {
  const BrokenArchive& broken = GetParam();
  test_support::TempFolder dir("preflight-test");
  fs::create_directories(dir / "dunvex");
  test_support::writeArchive(dir / "dunvex/Dunvex.mdb", BaseSql() + "\n" + broken.sql);
  InstallKaltro(dir / "kaltro", false);
  const std::string scratch = dir.path() + "/";

  const auto before = Snapshot(dir / "kaltro");
  const auto legacyBefore = Snapshot(dir / "dunvex");
  const cli_test::ProgramRun check =
      MigraDunvex("check " + Quote(dir / "dunvex") + " " + Quote(dir / "kaltro") + broken.options, scratch);
  EXPECT_EQ(Snapshot(dir / "kaltro"), before) << "the check changed the Kaltro folder";
  EXPECT_EQ(Snapshot(dir / "dunvex"), legacyBefore) << "the check changed the legacy folder";
  EXPECT_EQ(check.exitCode, broken.exitCode) << check.out << check.errors;
  for (const char* text : broken.named) EXPECT_NE(check.out.find(text), std::string::npos) << text << "\n" << check.out;
  for (const char* text : broken.trialNamed)
    EXPECT_NE(check.out.find(text), std::string::npos) << text << "\n" << check.out;
  // Every refusal in Italian: the engine's words only as a detail, never its dump, and
  // nothing the trial refused that the scan did not foresee.
  for (const char* dump : {"*** fbclient", "Engine Code", "SQL Code", "ORIGIN:", "NON previsto dal controllo"})
    EXPECT_EQ(check.out.find(dump), std::string::npos) << dump << "\n" << check.out;

  // Without the trial: Kaltro's rules alone name the record, as run's own check does.
  if (broken.kaltroRule) {
    const cli_test::ProgramRun scan =
        MigraDunvex("check " + Quote(dir / "dunvex") + " " + Quote(dir / "kaltro") + broken.options + " --no-trial",
                    scratch);
    EXPECT_EQ(scan.exitCode, broken.exitCode) << scan.out;
    for (const char* text : broken.named) EXPECT_NE(scan.out.find(text), std::string::npos) << text << "\n" << scan.out;
    EXPECT_NE(scan.out.find("non eseguita (--no-trial)"), std::string::npos) << scan.out;
    EXPECT_EQ(scan.out.find("dal database:"), std::string::npos) << scan.out;
  }

  // Without a target: the archive scan alone (Kaltro's rules need the Kaltro folder).
  if (!broken.kaltroRule) {
    const cli_test::ProgramRun scan = MigraDunvex("check " + Quote(dir / "dunvex") + broken.options, scratch);
    EXPECT_EQ(scan.exitCode, broken.exitCode) << scan.out;
  }

  // The prediction against the migration itself, without its own check: the run meets the
  // problems where the extraction and the import reach them.
  fs::copy(dir / "kaltro", dir / "kaltro-unchecked", fs::copy_options::recursive);
  const cli_test::ProgramRun unchecked = MigraDunvex(
      "run " + Quote(dir / "dunvex") + " " + Quote(dir / "kaltro-unchecked") + broken.options + " --no-check", scratch);
  EXPECT_EQ(unchecked.exitCode, broken.exitCode) << unchecked.out << unchecked.errors;

  // With its check, the run ends with the same code; what the archive scan predicts stops
  // it before anything is written, with the check's list.
  const cli_test::ProgramRun run =
      MigraDunvex("run " + Quote(dir / "dunvex") + " " + Quote(dir / "kaltro") + broken.options, scratch);
  EXPECT_EQ(run.exitCode, broken.exitCode) << run.out << run.errors;
  if (broken.exitCode != 0) {
    EXPECT_EQ(Snapshot(dir / "kaltro"), before) << "a run stopped by its check changed the Kaltro folder";
    for (const char* text : broken.named) EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
    // The stop is on record, with the check's list that names what to mend.
    const std::string record = MigrationRecordIn(dir / "kaltro");
    EXPECT_NE(record.find("Migrazione non conclusa (codice " + std::to_string(broken.exitCode) + ")"),
              std::string::npos)
        << record;
    EXPECT_NE(record.find("Problemi che fermano"), std::string::npos) << record;
  }
}

INSTANTIATE_TEST_SUITE_P(BrokenArchives, CheckPredictsRun, ::testing::ValuesIn(kArchives),
                         [](const ::testing::TestParamInfo<BrokenArchive>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c) name += std::isalnum(*c) ? *c : '_';
                           return name;
                         });

// ---- Every record accounted for ---------------------------------------------------

// Archives whose queries leave records out, or whose values the import's rules change,
// without stopping anything: the check's census names each record left out with its
// reason, the run's report holds the same census, and per section the figures add up
// (records in the archive = exported + left out); the changes by rule are counted with
// their keys by the check and by the run.
struct LeftOutArchive {
  const char* name;
  const char* sql;                   // run after the e2e fixture
  int exitCode;                      // of the check and of the run without its check
  std::vector<const char*> census;   // census line fragments: "Section: ...", then texts of that line
  std::vector<const char*> changes;  // texts of the change list and of the run's report
  // Texts of the change list alone: changes the check sees in the export file, which the
  // run without its check does not read.
  std::vector<const char*> checkChanges = {};
};

// "Section" -> its census line, from the census block(s) of an output.
std::map<std::string, std::string> CensusLines(const std::string& out) {
  std::map<std::string, std::string> lines;
  std::istringstream in(out);
  std::string line;
  bool inCensus = false;
  while (std::getline(in, line)) {
    if (line.rfind("Censimento dei record", 0) == 0) {
      inCensus = true;
      continue;
    }
    if (!inCensus) continue;
    // The block ends with its totals.
    if (line.rfind("  ", 0) != 0 || line.rfind("  Totale delle sezioni:", 0) == 0) {
      inCensus = false;
      continue;
    }
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) lines[line.substr(2, colon - 2)] = line;
  }
  return lines;
}

// The number before `word` in a census line ("12 record nell'archivio"), 0 when absent.
long Figure(const std::string& line, const std::string& word) {
  const std::size_t at = line.find(" " + word);
  if (at == std::string::npos) return 0;
  std::size_t start = at;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(line[start - 1]))) --start;
  return std::stol(line.substr(start, at - start));
}

// Every census line adds up, and none has records gone for a reason it does not know.
void ExpectCensusAddsUp(const std::string& out) {
  const auto lines = CensusLines(out);
  EXPECT_FALSE(lines.empty()) << out;
  for (const auto& [section, line] : lines) {
    EXPECT_EQ(line.find("non riconosciuto"), std::string::npos) << line;
    EXPECT_EQ(line.find("più di una volta"), std::string::npos) << line;
    EXPECT_EQ(line.find("censimento non eseguito"), std::string::npos) << line;
    const long inArchive = Figure(line, "record nell'archivio");
    const long exported = Figure(line, "esportat");
    const long leftOut = Figure(line, "lasciat");
    EXPECT_EQ(inArchive, exported + leftOut) << line;
  }
}

const LeftOutArchive kLeftOutArchives[] = {
    // The fixture's own: an item movement and a supplier link of a missing item, a link
    // of a missing supplier, documents of missing customers with their rows, rows of a
    // missing header, an agent without its customer; values the rules change.
    {"fixture",
     "",
     0,
     {"GiornaleMagazzino: 3 record nell'archivio, 2 esportati, 1 lasciato fuori: l'articolo ZZZ non esiste più: 9",
      "LinkMagazzinoFornitori: 5 record nell'archivio, 3 esportati, 2 lasciati fuori: l'articolo ZZZ non esiste più: "
      "4; il fornitore 14 non esiste più: 3",
      "TestataFattAcc:", "il cliente 3 non esiste più: 501",
      "RigheFattAcc:", "il documento 501 è lasciato fuori (il suo cliente non esiste più): 41",
      "RigheBolle:", "il documento 999 non esiste più: 13", "TestataFatture:", "il cliente 99 non esiste più: 15",
      "Agenti: 2 record nell'archivio, 1 esportato, 1 lasciato fuori: il cliente/fornitore 40 non esiste più: 40",
      "StampaPersonalizzata:",
      "4 lasciati fuori per costruzione: riga che Kaltro imposta da sé (per costruzione): "
      "B_/R/300, B_/T/2100, FA/R/150, FA/T/5400"},
     {"Valori sì/no diversi da \"S\" letti come No:", "TabellaCausaliTrasporto 2 FatturareDDT = \"s\"",
      "Caratteri di controllo e a capo tolti dai campi di testo:", "Magazzino A002 Descrizione"},
     {"Codici con spazi finali tolti (di soli spazi: lasciati vuoti): 2 (CliFor 10 idContoCliente = \"05.01.001   \"; "
      "CliFor 11 idContoCliente = \"   \")",
      "Importi del giornale arrotondati a 2 decimali: 3 (GiornaleRighe 401 ImportoDareEuro 10.005 → 10.01;",
      "Sconti di riga letti solo in parte (Kaltro tiene due sconti numerici): 2 (RigheBolle 12 ScontoTxt \"10+5+2\" → "
      "10 e 5; RigheBolle 11 ScontoTxt \"abc\" → 0 e 0)",
      "Registrazioni di prima nota senza numero documento (salvate con \".\"): 1 (PrimanotaDocumenti 2)",
      "Registrazioni di prima nota senza data documento (salvate con la data di registrazione): 1 (PrimanotaDocumenti "
      "2 → 2009-03-31)"}},
    {"document of a customer no longer there",
     "UPDATE TestataFatture SET idCliFor = 99999 WHERE idDocumento = 10;",
     0,
     {"TestataFatture:", "il cliente 99999 non esiste più: 10",
      "RigheFatture: 2 record nell'archivio, 0 esportati, 2 lasciati fuori: il documento 10 è lasciato fuori (il suo "
      "cliente non esiste più): 899, 900"},
     {}},
    {"document row without its header",
     "UPDATE RigheFatture SET idDocumento = NULL WHERE idRigaDocumento = 900;"
     "UPDATE RigheOrdCli SET idDocumento = 4242 WHERE idRigaDocumento = 6;",
     0,
     {"RigheFatture: 2 record nell'archivio, 1 esportato, 1 lasciato fuori: la riga non ha documento: 900",
      "RigheOrdCli: 2 record nell'archivio, 1 esportato, 1 lasciato fuori: il documento 4242 non esiste più: 6"},
     {}},
    {"VAT line of a missing entry",
     "INSERT INTO PrimanotaIva VALUES (777, 555, 22, 10, 2.2, 1, 1);",
     0,
     {"PrimanotaIva:", "la registrazione 555 non esiste più: 777"},
     {}},
    {"empty item table",
     "DELETE FROM Magazzino; DELETE FROM DistinteMagazzino;",
     0,
     {"GiornaleMagazzino: 3 record nell'archivio, 0 esportati, 3 lasciati fuori: la tabella Magazzino è vuota: 1, 7, "
      "9",
      "LinkMagazzinoFornitori: 5 record nell'archivio, 0 esportati, 5 lasciati fuori: la tabella Magazzino è vuota: 1, "
      "2, 3, 4, 5"},
     {}},
    {"no fiscal years",
     "DELETE FROM EserciziContabili;",
     0,
     {"PianoConti: 3 record nell'archivio, 3 esportati, 3 con valori non importati: la descrizione non è importata: "
      "la tabella EserciziContabili è vuota: 01.01, 05.01.001, 60"},
     {}},
    {"values changed by rule",
     "UPDATE CliFor SET Indirizzo = 'Via' || char(9) || 'Roma' || char(13) || char(10) || '2' || char(7) WHERE "
     "idCliFor = 2;"
     "UPDATE TabellaIVA SET Esente = 'T' WHERE idTabIva = 4;"
     "INSERT INTO Magazzino (Famiglia, codice, Descrizione) VALUES ('VARI', NULL, 'Senza codice');"
     "UPDATE GiornaleMagazzino SET DataMovimento = '2025-01-10 14:30:00' WHERE idGiornaleMagazzino = 1;",
     0,
     {},
     {"Date con l'ora: Kaltro riceve solo il giorno: 1 (GiornaleMagazzino 1 DataMovimento = 10/01/2025 14:30:00)",
      "CliFor 2 Indirizzo", "TabellaIVA 4 Esente = \"T\"",
      "Chiavi vuote (Null) salvate come testo vuoto o 0: 1 "
      "(Magazzino (vuoto) codice → '')"}},
    {"several together",
     "UPDATE TestataFatture SET idCliFor = 99999 WHERE idDocumento = 10;"
     "DELETE FROM Magazzino; DELETE FROM DistinteMagazzino;"
     "DELETE FROM EserciziContabili;",
     0,
     {"il cliente 99999 non esiste più: 10", "la tabella Magazzino è vuota: 1, 7, 9",
      "la tabella EserciziContabili è vuota: 01.01, 05.01.001, 60"},
     {}},
};

// A fragment "Section: ..." names the line of that section; the fragments after it (up
// to the next such fragment) must stand on that same line.
void ExpectCensus(const std::string& out, const std::vector<const char*>& fragments) {
  const auto lines = CensusLines(out);
  std::string section;
  for (const std::string fragment : fragments) {
    const std::size_t colon = fragment.find(':');
    if (colon != std::string::npos && lines.count(fragment.substr(0, colon)) != 0 && fragment.find(' ') > colon) {
      section = fragment.substr(0, colon);
    }
    if (section.empty() || lines.count(section) == 0) {
      EXPECT_NE(out.find(fragment), std::string::npos) << fragment << "\n" << out;
      continue;
    }
    EXPECT_NE(lines.at(section).find(fragment), std::string::npos) << fragment << "\n" << lines.at(section);
  }
}

class EveryRecordAccountedFor : public ::testing::TestWithParam<LeftOutArchive> {};

TEST_P(EveryRecordAccountedFor, CheckAndRunNameEveryRecordLeftOut) {
  const LeftOutArchive& archive = GetParam();
  test_support::TempFolder dir("preflight-test");
  fs::create_directories(dir / "dunvex");
  test_support::writeArchive(dir / "dunvex/Dunvex.mdb", BaseSql() + "\n" + archive.sql);
  InstallKaltro(dir / "kaltro", false);

  const cli_test::ProgramRun check = MigraDunvex("check " + Quote(dir / "dunvex"), dir.path() + "/");
  EXPECT_EQ(check.exitCode, archive.exitCode) << check.out << check.errors;
  ExpectCensus(check.out, archive.census);
  ExpectCensusAddsUp(check.out);
  for (const char* text : archive.changes)
    EXPECT_NE(check.out.find(text), std::string::npos) << text << "\n" << check.out;
  for (const char* text : archive.checkChanges)
    EXPECT_NE(check.out.find(text), std::string::npos) << text << "\n" << check.out;

  const cli_test::ProgramRun run =
      MigraDunvex("run " + Quote(dir / "dunvex") + " " + Quote(dir / "kaltro") + " --no-check", dir.path() + "/");
  EXPECT_EQ(run.exitCode, archive.exitCode) << run.out << run.errors;
  ExpectCensus(run.out, archive.census);
  ExpectCensusAddsUp(run.out);
  for (const char* text : archive.changes) EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
  // The census counts the export with the section's query: it agrees with the file.
  for (const auto& [section, line] : CensusLines(run.out)) {
    long records = 0, rows = 0;
    if (!cli_test::ReportLine(run.out, (dir / "kaltro/Kaltro.fdb"), section, records, rows)) continue;
    EXPECT_EQ(Figure(line, "esportat"), records) << line;
  }
  if (run.exitCode != 0) return;
  // The reconciliation reads the archive itself: the same census stands in its report,
  // and what the run moved agrees with the archive.
  const cli_test::ProgramRun verify =
      MigraDunvex("verify " + Quote(dir / "dunvex") + " " + Quote(dir / "kaltro"), dir.path() + "/");
  EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.errors;
  ExpectCensus(verify.out, archive.census);
  ExpectCensusAddsUp(verify.out);
}

INSTANTIATE_TEST_SUITE_P(LeftOutArchives, EveryRecordAccountedFor, ::testing::ValuesIn(kLeftOutArchives),
                         [](const ::testing::TestParamInfo<LeftOutArchive>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c) name += std::isalnum(*c) ? *c : '_';
                           return name;
                         });

TEST(CheckMultiCompany, ProblemInTheSecondCompany) {
  test_support::TempFolder dir("preflight-test");
  fs::create_directories(dir / "dunvex/AZ_001");
  fs::create_directories(dir / "dunvex/AZ_002");
  test_support::writeArchive(dir / "dunvex/AZ_001/Dunvex.mdb", BaseSql());
  test_support::writeArchive(dir / "dunvex/AZ_002/Dunvex.mdb",
                             BaseSql() + "\nUPDATE PrimanotaDocumenti SET ProgrIVA = 12.5 WHERE idPrimanota = 1;");
  InstallKaltro(dir / "kaltro", true);

  const cli_test::ProgramRun check = CheckLeavingKaltroAsItWas(dir);
  EXPECT_EQ(check.exitCode, 3) << check.out << check.errors;
  const std::size_t first = check.out.find("Azienda: 001");
  const std::size_t second = check.out.find("Azienda: 002");
  const std::size_t problem = check.out.find("valore \"12.5\"");
  ASSERT_NE(first, std::string::npos) << check.out;
  ASSERT_NE(second, std::string::npos) << check.out;
  EXPECT_GT(problem, second) << check.out;

  const cli_test::ProgramRun run = OnInstallation("run", dir);
  EXPECT_EQ(run.exitCode, 3) << run.out << run.errors;
}

TEST(CheckMultiCompany, CleanCompaniesCheckAndMigrate) {
  test_support::TempFolder dir("preflight-test");
  for (const char* company : {"dunvex/AZ_001", "dunvex/AZ_002"}) {
    fs::create_directories(dir / company);
    test_support::writeArchive(dir / (std::string(company) + "/Dunvex.mdb"), BaseSql());
  }
  InstallKaltro(dir / "kaltro", true);

  const cli_test::ProgramRun check = CheckLeavingKaltroAsItWas(dir);
  EXPECT_EQ(check.exitCode, 0) << check.out << check.errors;
  EXPECT_NE(check.out.find("Prova di importazione in una copia privata di Kaltro: riuscita."), std::string::npos)
      << check.out;
  const cli_test::ProgramRun run = OnInstallation("run", dir);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.errors;
}

// What a multi-company run would lose: a company folder without its archive (left out
// of the export, the import would take the company out of Kaltro), a company registered
// only in Kaltro (the import would delete it), a name planted where a new company goes.
// The check names each and predicts the run's code; the run stops before it touches
// the companies.
struct LostCompany {
  const char* name;
  std::function<void(const test_support::TempFolder&)> breakIt;
  int exitCode;
  std::vector<std::string> named;
};

TEST(CheckMultiCompany, NoCompanyIsLost) {
  const LostCompany kCases[] = {
      {"folder without archive",
       [](const test_support::TempFolder& dir) { fs::create_directories(dir / "dunvex/AZ_003"); },
       4,
       {"Installazione di Dunvex non utilizzabile", "AZ_003\": manca l'archivio \"Dunvex.mdb\""}},
      {"archive that is a folder",
       [](const test_support::TempFolder& dir) { fs::create_directories(dir / "dunvex/AZ_003/Dunvex.mdb"); },
       4,
       {"AZ_003/Dunvex.mdb\" è una cartella, non un archivio"}},
      {"company only in Kaltro",
       [](const test_support::TempFolder& dir) {
         test_support::execute(dir / "kaltro/Aziende.fdb", "INSERT INTO AZIENDE (NOME_AZIENDA) VALUES ('003')");
         test_support::writeFile(dir / "kaltro/Kaltro_003.fdb", "i dati dell'azienda 003");
       },
       3,
       {"Aziende o file di Kaltro che la migrazione eliminerebbe o sostituirebbe",
        "Aziende registrate in Kaltro senza una cartella \"AZ_<codice>\"", "\"003\" ("}},
      {"link planted at a new company's name",
       [](const test_support::TempFolder& dir) {
         test_support::writeFile(dir / "altrove.fdb", "un altro archivio");
         ASSERT_EQ(::symlink((dir / "altrove.fdb").c_str(), (dir / "kaltro/Kaltro_002.fdb").c_str()), 0);
       },
       3,
       {"Kaltro_002.fdb (un collegamento simbolico)"}},
  };
  for (const LostCompany& c : kCases) {
    SCOPED_TRACE(c.name);
    test_support::TempFolder dir("preflight-test");
    for (const char* company : {"dunvex/AZ_001", "dunvex/AZ_002"}) {
      fs::create_directories(dir / company);
      test_support::writeArchive(dir / (std::string(company) + "/Dunvex.mdb"), BaseSql());
    }
    InstallKaltro(dir / "kaltro", true);
    c.breakIt(dir);

    const cli_test::ProgramRun check = CheckLeavingKaltroAsItWas(dir);
    EXPECT_EQ(check.exitCode, c.exitCode) << check.out << check.errors;
    for (const std::string& text : c.named)
      EXPECT_NE(check.out.find(text), std::string::npos) << text << "\n" << check.out;

    // Nothing of the companies changes (the run attaches the register, so its bytes may).
    const auto companyFiles = [&dir] {
      auto files = Snapshot(dir / "kaltro");
      for (auto it = files.begin(); it != files.end();)
        it = fs::path(it->first).filename().string().rfind("Kaltro_", 0) == 0 ? std::next(it) : files.erase(it);
      return files;
    };
    const auto before = companyFiles();
    const cli_test::ProgramRun run = OnInstallation("run", dir);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.errors;
    EXPECT_TRUE(companyFiles() == before) << "a company database changed";
    EXPECT_FALSE(fs::exists(dir / "kaltro/Kaltro_001.fdb"));
    if (fs::exists(dir / "altrove.fdb")) EXPECT_EQ(test_support::readFile(dir / "altrove.fdb"), "un altro archivio");
  }
}

// The import refuses a code the extractor accepts: its database would be restored under
// a name ("Kaltro_" + code + ".fdb.ripristino") longer than a file name may be.
TEST(CheckMultiCompany, CodeTheTargetCannotHold) {
  test_support::TempFolder dir("preflight-test");
  const std::string code(240, 'A');
  fs::create_directories(dir / ("dunvex/AZ_" + code));
  test_support::writeArchive(dir / ("dunvex/AZ_" + code + "/Dunvex.mdb"), BaseSql());
  InstallKaltro(dir / "kaltro", true);

  const cli_test::ProgramRun check = CheckLeavingKaltroAsItWas(dir);
  EXPECT_EQ(check.exitCode, 3) << check.out << check.errors;
  EXPECT_NE(check.out.find("Codici azienda non utilizzabili in Kaltro"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("e' troppo lungo per un nome di archivio"), std::string::npos) << check.out;

  const cli_test::ProgramRun run = OnInstallation("run", dir);
  EXPECT_EQ(run.exitCode, 3) << run.out << run.errors;
}

// The run checks its target before it extracts: a folder without Kaltro archives ends it
// with code 3 even when the legacy archive would also be refused.
TEST(CheckTarget, FolderWithoutKaltroArchives) {
  test_support::TempFolder dir("preflight-test");
  fs::create_directories(dir / "dunvex");
  fs::create_directories(dir / "kaltro");
  test_support::writeFile(dir / "kaltro/leggimi.txt", "nessun archivio");
  const cli_test::ProgramRun check = OnInstallation("check", dir);
  EXPECT_EQ(check.exitCode, 3) << check.out;
  EXPECT_NE(check.out.find("Archivi non trovati nella cartella specificata"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("La cartella specificata non contiene un archivio di Dunvex"), std::string::npos)
      << check.out;
  const cli_test::ProgramRun run = OnInstallation("run", dir);
  EXPECT_EQ(run.exitCode, 3) << run.out << run.errors;
}

// The check only reads the Kaltro folder: a read-only one (single- and multi-company) is
// checked as a writable one, trial import included, and keeps every byte.
TEST(CheckTarget, ReadOnlyKaltroFolder) {
  for (const bool multiCompany : {false, true}) {
    SCOPED_TRACE(multiCompany ? "multi-company" : "single-company");
    test_support::TempFolder dir("preflight-test");
    const std::string archive = multiCompany ? "dunvex/AZ_001" : "dunvex";
    fs::create_directories(dir / archive);
    test_support::writeArchive(dir / (archive + "/Dunvex.mdb"), BaseSql());
    InstallKaltro(dir / "kaltro", multiCompany);
    const auto before = Snapshot(dir / "kaltro");

    cli_test::ProgramRun check;
    std::string reason;
    if (!cli_test::MigraDunvexOnReadOnlyFolder(dir / "kaltro",
                                               "check " + Quote(dir / "dunvex") + " " + Quote(dir / "kaltro"),
                                               dir.path() + "/", check, reason))
      GTEST_SKIP() << reason;
    EXPECT_EQ(check.exitCode, 0) << check.out << check.errors;
    EXPECT_NE(check.out.find("Prova di importazione in una copia privata di Kaltro: riuscita."), std::string::npos)
        << check.out;
    EXPECT_EQ(Snapshot(dir / "kaltro"), before) << "the check changed the Kaltro folder";
  }
}

// An archive another program holds (the legacy program keeps it exclusively) is refused
// by the extraction; the check says so and predicts it.
TEST(CheckArchive, LockedArchive) {
  test_support::TempFolder dir("preflight-test");
  fs::create_directories(dir / "dunvex");
  test_support::writeArchive(dir / "dunvex/Dunvex.mdb", BaseSql());
  InstallKaltro(dir / "kaltro", false);
  const int held = ::open((dir / "dunvex/Dunvex.mdb").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

  const cli_test::ProgramRun check = OnInstallation("check", dir);
  EXPECT_EQ(check.exitCode, 4) << check.out;
  EXPECT_NE(check.out.find("Archivio non leggibile"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("n. 3051"), std::string::npos) << check.out;
  const cli_test::ProgramRun run = OnInstallation("run", dir);
  EXPECT_EQ(run.exitCode, 4) << run.out << run.errors;
  ::close(held);
}

// A rule the scan does not weigh (a table CHECK added to this Kaltro database): the trial
// goes on past the refused item, names it in Italian and marks it as not foreseen.
TEST(CheckTrial, RefusalTheScanDidNotForesee) {
  test_support::TempFolder dir("preflight-test");
  fs::create_directories(dir / "dunvex");
  test_support::writeArchive(dir / "dunvex/Dunvex.mdb",
                             BaseSql() + "\nUPDATE Magazzino SET Giacenza = -4 WHERE codice = 'B001';");
  InstallKaltro(dir / "kaltro", false);
  test_support::execute(dir / "kaltro/Kaltro.fdb",
                        "ALTER TABLE MAGAZZINO ADD CONSTRAINT CK_GIACENZA CHECK (GIACENZA >= 0)");

  const cli_test::ProgramRun check = CheckLeavingKaltroAsItWas(dir);
  EXPECT_EQ(check.exitCode, 3) << check.out << check.errors;
  EXPECT_NE(check.out.find("- sezione Magazzino, chiave B001: valore non ammesso dal campo (vincolo CHECK) [NON previsto "
                           "dal controllo] — dal database: "),
            std::string::npos)
      << check.out;
  EXPECT_EQ(check.out.find("*** fbclient"), std::string::npos) << check.out;
}

TEST(CheckUsage, WrongArgumentsExit2) {
  test_support::TempFolder dir("preflight-test");
  EXPECT_EQ(MigraDunvex("check", dir.path() + "/").exitCode, 2);
  EXPECT_EQ(MigraDunvex("check a b c", dir.path() + "/").exitCode, 2);
  EXPECT_EQ(MigraDunvex("check a --nope", dir.path() + "/").exitCode, 2);
}

}  // namespace
