// The multi-company run: the company register rebuilt, one database restored per company
// from the template backup, then one single-company run each; and the refusals that
// come before anything is deleted.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "test_support.h"
#include "importer/core/import_run.h"

namespace {

using importer_test::Count;
using importer_test::ExportFileBuilder;
using importer_test::FileExists;
using importer_test::TempDir;
using importer_test::Text;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MultiCompanyRun : public ::testing::Test {
 protected:
  void SetUp() override { importer_test::KaltroDevInstall(dir.path(), true); }

  std::string registerDb() const { return dir / "Aziende.fdb"; }
  std::string companyDb(const std::string& code) const { return dir / ("Kaltro_" + code + ".fdb"); }

  // A company export file whose one TabellaAspettoBeni row names the company.
  std::string companyFile(const std::string& code) {
    ExportFileBuilder file(1);
    file.section("TabellaAspettoBeni", {{"1", "Azienda " + code}}).restOfFileEmpty();
    const std::string path = dir / ("MV_" + std::to_string(files++) + ".tmp");
    file.write(path);
    return path;
  }

  std::string index(const std::vector<std::string>& codes) {
    std::string bytes = "MULTIAZIENDA\r\n" + std::to_string(codes.size()) + "\r\n";
    for (const auto& code : codes) bytes += code + "\r\n" + companyFile(code) + "\r\n";
    bytes += "\r\n";
    const std::string path = dir / ("MV" + std::to_string(files++) + ".tmp");
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  void run(const std::string& indexFile) {
    importer::ImportRun importRun(ui, importer_test::LocalConnection());
    importRun.importMultiCompany(indexFile, dir.path(), dir / "Kaltro.fbk");
  }

  std::string registered() {
    return Text(registerDb(), "SELECT LIST(NOME_AZIENDA, ',') FROM (SELECT NOME_AZIENDA FROM AZIENDE ORDER BY "
                              "ID_AZIENDA)");
  }

  // The Kaltro folder as a refusal must leave it: every name (links as links) and the
  // bytes of every file but the register, which the run attaches before it refuses; the
  // register's rows instead. Export files of the test ("MV...") left out.
  std::map<std::string, std::string> folderState() {
    std::map<std::string, std::string> state;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("MV", 0) == 0 || name == "Aziende.fdb") continue;
      if (entry.is_symlink()) state[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
      else if (entry.is_directory()) state[name] = "<cartella>";
      else state[name] = ReadBytes(entry.path().string());
    }
    state["<registro>"] = registered();
    return state;
  }

  // Runs the index and expects the refusal (a part of its message) with the folder as it was.
  void expectRefused(const std::string& indexFile, const std::string& message) {
    const auto before = folderState();
    try {
      run(indexFile);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& error) {
      const std::string what = error.what();
      EXPECT_NE(what.find(message), std::string::npos) << what;
      EXPECT_NE(what.find("Nessuna azienda e' stata modificata"), std::string::npos) << what;
    }
    EXPECT_TRUE(folderState() == before) << "the Kaltro folder changed";
  }

  TempDir dir;
  importer_test::RecordingUi ui;
  int files = 0;
};

TEST_F(MultiCompanyRun, TwoCompaniesIntoAnEmptyRegister) {
  run(index({"ROSSI", "Bianchi"}));
  EXPECT_EQ(registered(), "ROSSI,Bianchi");
  EXPECT_EQ(Text(companyDb("ROSSI"), "SELECT DESCRIZIONE FROM TAB_ASPETTO_BENI"), "Azienda ROSSI");
  EXPECT_EQ(Text(companyDb("Bianchi"), "SELECT DESCRIZIONE FROM TAB_ASPETTO_BENI"), "Azienda Bianchi");
  EXPECT_EQ(ui.ranges, (std::vector<long>{1, 1}));  // each company its own progress range
  EXPECT_TRUE(ui.errors.empty());
}

TEST_F(MultiCompanyRun, RegisteredCompaniesAreReplacedEvenWhenTheirFileIsGone) {
  run(index({"ROSSI", "VERDI"}));
  std::remove(companyDb("VERDI").c_str());
  run(index({"VERDI", "ROSSI"}));
  // Both keep their register rows, and so their ID_AZIENDA, in the order first given.
  EXPECT_EQ(registered(), "ROSSI,VERDI");
  EXPECT_EQ(Text(companyDb("VERDI"), "SELECT DESCRIZIONE FROM TAB_ASPETTO_BENI"), "Azienda VERDI");
  EXPECT_TRUE(ui.errors.empty());
}

// A company registered in Kaltro that the index does not bring back (created in Kaltro
// after the switch, or its legacy folder gone) would be deleted: the run stops first,
// naming every such company, and keeps them all.
TEST_F(MultiCompanyRun, RegisteredCompanyWithoutLegacyFolderIsNeverDeleted) {
  run(index({"ROSSI", "VERDI", "NERI"}));
  importer_test::Execute(companyDb("VERDI"), "UPDATE TAB_ASPETTO_BENI SET DESCRIZIONE = 'Dati di VERDI'");
  expectRefused(index({"ROSSI"}), "\"VERDI\" (" + companyDb("VERDI") + "), \"NERI\" (" + companyDb("NERI") + ")");
  EXPECT_EQ(Text(companyDb("VERDI"), "SELECT DESCRIZIONE FROM TAB_ASPETTO_BENI"), "Dati di VERDI");
  // Letter case aside, as the legacy platform matches its folders: "rossi" brings ROSSI back.
  importer_test::Execute(registerDb(), "DELETE FROM AZIENDE WHERE NOME_AZIENDA IN ('VERDI', 'NERI')");
  run(index({"rossi"}));
  EXPECT_EQ(registered(), "rossi");
}

// An index that does not hold exactly what it declares, or a code the extractor never
// writes, is refused before anything is touched.
TEST_F(MultiCompanyRun, InconsistentIndexIsRefusedBeforeAnythingIsTouched) {
  run(index({"ROSSI"}));
  const std::string rossi = "ROSSI\r\n" + companyFile("ROSSI") + "\r\n";
  const std::string verdi = "VERDI\r\n" + companyFile("VERDI") + "\r\n";
  const struct {
    const char* name;
    std::string body;  // after "MULTIAZIENDA"
    const char* message;
  } kCases[] = {
      {"declares fewer", "1\r\n" + rossi + verdi + "\r\n", "dichiara 1 aziende ma ne elenca 2"},
      {"declares more", "3\r\n" + rossi + verdi + "\r\n", "dichiara 3 aziende ma ne elenca 2"},
      {"declares 0", "0\r\n\r\n", "dichiara 0 aziende"},
      {"declares 0, lists one", "0\r\n" + rossi + "\r\n", "dichiara 0 aziende"},
      {"count not plain", " 2 \r\n" + rossi + verdi + "\r\n", "la riga 2 deve contenere il numero"},
      {"empty code", "2\r\n" + rossi + "\r\n" + companyFile("") + "\r\n\r\n", "\"\" (riga 5) è vuoto"},
      {"code with a blank", "2\r\n" + rossi + "001 \r\n" + companyFile("001 ") + "\r\n\r\n",
       "\"001 \" (riga 5) inizia o finisce con uno spazio"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / ("MV_indice_" + std::to_string(files++) + ".tmp");
    std::ofstream(path, std::ios::binary) << "MULTIAZIENDA\r\n" + c.body;
    expectRefused(path, c.message);
    EXPECT_FALSE(FileExists(companyDb("VERDI")));
    EXPECT_EQ(Text(companyDb("ROSSI"), "SELECT DESCRIZIONE FROM TAB_ASPETTO_BENI"), "Azienda ROSSI");
  }
}

TEST_F(MultiCompanyRun, SingleCompanyFileIsRefusedBeforeAnythingIsTouched) {
  run(index({"ROSSI"}));
  const std::string single = companyFile("X");
  try {
    run(single);
    FAIL() << "accepted";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Errore: il file da importare non e' multiazienda");
  }
  EXPECT_EQ(registered(), "ROSSI");
  EXPECT_TRUE(FileExists(companyDb("ROSSI")));
}

TEST_F(MultiCompanyRun, CompanyCodeThatLeavesTheFolderIsRefusedBeforeAnythingIsTouched) {
  run(index({"ROSSI"}));
  for (const std::string& code : {std::string("../fuori"), std::string("C:dati")}) {
    SCOPED_TRACE(code);
    try {
      run(index({"VERDI", code}));
      FAIL() << "accepted";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find("\"" + code + "\""), std::string::npos) << error.what();
    }
    EXPECT_EQ(registered(), "ROSSI");
    EXPECT_TRUE(FileExists(companyDb("ROSSI")));
    EXPECT_FALSE(FileExists(companyDb("VERDI")));
  }
  // A code already in the register names a file about to be deleted: checked the same way.
  importer_test::Execute(registerDb(), "INSERT INTO AZIENDE (NOME_AZIENDA) VALUES ('../../etc/x')");
  EXPECT_THROW(run(index({"VERDI"})), std::runtime_error);
  EXPECT_TRUE(FileExists(companyDb("ROSSI")));
}

// Whatever is already at the name of a company about to be created and belongs to no
// registered company (a file left there, a symbolic link planted towards another
// database, even one that points nowhere, a folder) is refused, naming it, before
// anything is touched: nothing is written through it or over it.
TEST_F(MultiCompanyRun, NameOfANewCompanyAlreadyTakenIsRefusedBeforeAnythingIsTouched) {
  run(index({"ROSSI"}));
  TempDir other;
  importer_test::KaltroDevInstall(other.path());
  const std::string elsewhere = other / "Kaltro.fdb";
  importer_test::Execute(elsewhere, "INSERT INTO TAB_ASPETTO_BENI (ID_RECORD, DESCRIZIONE) VALUES (1, 'altrove')");
  const std::string elsewhereBytes = ReadBytes(elsewhere);
  const struct {
    const char* name;
    std::function<void(const std::string&)> plant;
    const char* what;
  } kCases[] = {
      {"file left there", [&](const std::string& at) { std::filesystem::copy_file(elsewhere, at); }, "(un file)"},
      {"link to another database",
       [&](const std::string& at) { ASSERT_EQ(::symlink(elsewhere.c_str(), at.c_str()), 0); },
       "(un collegamento simbolico)"},
      {"link pointing nowhere",
       [&](const std::string& at) { ASSERT_EQ(::symlink((other / "nuovo.fdb").c_str(), at.c_str()), 0); },
       "(un collegamento simbolico)"},
      {"folder", [&](const std::string& at) { std::filesystem::create_directory(at); }, "(una cartella)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    c.plant(companyDb("VERDI"));
    expectRefused(index({"ROSSI", "VERDI"}), "c'e' gia' " + companyDb("VERDI") + " " + c.what);
    EXPECT_EQ(ReadBytes(elsewhere), elsewhereBytes);
    EXPECT_FALSE(std::filesystem::exists(other / "nuovo.fdb"));
    std::filesystem::remove(companyDb("VERDI"));
  }
  run(index({"ROSSI", "VERDI"}));
  EXPECT_EQ(registered(), "ROSSI,VERDI");
}

// A restore that fails ends the run before its company is registered: no register row
// ever points at a database that is not the company's own.
TEST_F(MultiCompanyRun, FailedRestoreNeverRegistersTheCompany) {
  run(index({"ROSSI"}));
  importer::ImportRun importRun(ui, importer_test::LocalConnection());
  EXPECT_THROW(importRun.importMultiCompany(index({"ROSSI", "VERDI"}), dir.path(), dir / "nessuno.fbk"),
               std::exception);
  EXPECT_EQ(registered(), "<NULL>");
  EXPECT_FALSE(FileExists(companyDb("VERDI")));
  EXPECT_FALSE(FileExists(companyDb("VERDI") + ".ripristino"));
}

TEST_F(MultiCompanyRun, CodesThatCannotAllBecomeCompaniesAreRefusedBeforeAnythingIsTouched) {
  run(index({"ROSSI"}));
  const struct {
    std::vector<std::string> codes;
    const char* problem;
  } kCases[] = {
      {{"VERDI", std::string(240, 'x')}, "troppo lungo per un nome di archivio"},
      {{"VERDI", std::string(230, 'x')}, "supera i 64 caratteri"},  // column narrowed below
      {{"VERDI", "Verdi"}, "indicano lo stesso archivio"},
      {{"VERDI", "VERDI"}, "compare due volte"},
      {{"Caff\xC3\xA8", "CAFF\xC3\x88"}, "indicano lo stesso archivio"},
      {{"VERDI", "\xE2\x82\xAC\xE4\xB8\xAD"}, "set di caratteri WIN1252"},  // column made WIN1252 below
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.problem);
    const std::string what = c.problem;
    // The register's column as another installation might have it.
    auto replaceColumn = [this](const std::string& type) {
      importer_test::Execute(registerDb(), "ALTER TABLE AZIENDE ADD N2 " + type);
      importer_test::Execute(registerDb(), "UPDATE AZIENDE SET N2 = NOME_AZIENDA");
      importer_test::Execute(registerDb(), "ALTER TABLE AZIENDE DROP NOME_AZIENDA");
      importer_test::Execute(registerDb(), "ALTER TABLE AZIENDE ALTER N2 TO NOME_AZIENDA");
    };
    if (what.find("64") != std::string::npos) replaceColumn("VARCHAR(64) CHARACTER SET UTF8");
    if (what.find("WIN1252") != std::string::npos) replaceColumn("VARCHAR(64) CHARACTER SET WIN1252");
    try {
      run(index(c.codes));
      FAIL() << "accepted";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.problem), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find("Nessuna azienda e' stata modificata"), std::string::npos);
    }
    EXPECT_EQ(registered(), "ROSSI");
    EXPECT_TRUE(FileExists(companyDb("ROSSI")));
    EXPECT_FALSE(FileExists(companyDb("VERDI")));
  }
  // A register in WIN1252 takes the accented letters and the euro sign of that code page.
  run(index({"ROSSI", "Caff\xC3\xA8", "Euro\xE2\x82\xAC"}));
  EXPECT_EQ(Text(registerDb(),
                 "SELECT LIST(CAST(NOME_AZIENDA AS VARCHAR(64) CHARACTER SET UTF8), ',') FROM "
                 "(SELECT NOME_AZIENDA FROM AZIENDE ORDER BY ID_AZIENDA)"),
            "ROSSI,Caff\xC3\xA8,Euro\xE2\x82\xAC");
  EXPECT_TRUE(FileExists(companyDb("Euro\xE2\x82\xAC")));
}

TEST(MultiCompanyAccents, AccentedFolderAndCodesEndToEnd) {
  TempDir base;
  const std::string folder = base / "Societ\xC3\xA0 s.r.l./";
  importer_test::KaltroDevInstall(folder, true);
  const std::vector<std::string> codes = {"Caff\xC3\xA8", "Euro\xE2\x82\xAC"};
  std::string bytes = "MULTIAZIENDA\r\n2\r\n";
  for (const std::string& code : codes) {
    ExportFileBuilder file(1);
    file.section("TabellaAspettoBeni", {{"1", "Azienda " + code}}).restOfFileEmpty();
    file.write(folder + "MV_" + code + ".tmp");
    bytes += code + "\r\n" + folder + "MV_" + code + ".tmp\r\n";
  }
  std::ofstream(folder + "indice.tmp", std::ios::binary) << bytes;

  importer_test::RecordingUi ui;
  importer::ImportRun run(ui, importer_test::LocalConnection());
  run.importMultiCompany(folder + "indice.tmp", folder, folder + "Kaltro.fbk");
  EXPECT_TRUE(ui.errors.empty());
  EXPECT_EQ(Text(folder + "Aziende.fdb", "SELECT LIST(NOME_AZIENDA, ',') FROM (SELECT NOME_AZIENDA FROM AZIENDE ORDER BY ID_AZIENDA)"),
            "Caff\xC3\xA8,Euro\xE2\x82\xAC");
  for (const std::string& code : codes) {
    EXPECT_EQ(Text(folder + "Kaltro_" + code + ".fdb", "SELECT DESCRIZIONE FROM TAB_ASPETTO_BENI"), "Azienda " + code);
  }
  // A second run deletes and restores them by their accented names.
  run.importMultiCompany(folder + "indice.tmp", folder, folder + "Kaltro.fbk");
  EXPECT_EQ(Text(folder + "Kaltro_Euro\xE2\x82\xAC.fdb", "SELECT COUNT(*) FROM TAB_ASPETTO_BENI"), "1");
}

}  // namespace
