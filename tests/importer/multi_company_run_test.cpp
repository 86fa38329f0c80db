// The multi-company run: the company register rebuilt, one database restored per company
// from the template backup, then one single-company run each; and the refusals that
// come before anything is deleted.
#include <gtest/gtest.h>

#include <fstream>

#include "test_support.h"
#include "z-altro/importa_dunvexc/import_run.h"

namespace {

using importer_test::Count;
using importer_test::ExportFileBuilder;
using importer_test::FileExists;
using importer_test::TempDir;
using importer_test::Text;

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
    importa::ImportRun importRun(ui, importer_test::LocalConnection());
    importRun.importMultiCompany(indexFile, dir.path(), dir / "Kaltro.fbk");
  }

  std::string registered() {
    return Text(registerDb(), "SELECT LIST(NOME_AZIENDA, ',') FROM (SELECT NOME_AZIENDA FROM AZIENDE ORDER BY "
                              "ID_AZIENDA)");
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
  run(index({"ROSSI", "NERI"}));
  EXPECT_EQ(registered(), "ROSSI,NERI");
  EXPECT_FALSE(FileExists(companyDb("VERDI")));
  EXPECT_EQ(Text(companyDb("NERI"), "SELECT DESCRIZIONE FROM TAB_ASPETTO_BENI"), "Azienda NERI");
  EXPECT_TRUE(ui.errors.empty());
}

TEST_F(MultiCompanyRun, ZeroCompaniesEmptiesTheRegister) {
  run(index({"ROSSI"}));
  run(index({}));
  EXPECT_EQ(Count(registerDb(), "AZIENDE"), 0);
  EXPECT_FALSE(FileExists(companyDb("ROSSI")));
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
      EXPECT_NE(std::string(error.what()).find("non e' utilizzabile"), std::string::npos) << error.what();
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

TEST_F(MultiCompanyRun, LeftoverUnregisteredFileIsReportedAndImportedInto) {
  TempDir other;
  importer_test::KaltroDevInstall(other.path());
  std::rename((other / "Kaltro.fdb").c_str(), companyDb("ROSSI").c_str());
  importer_test::Execute(companyDb("ROSSI"), "UPDATE MVER00 SET VERSIONE_ARCHIVI = 76");

  run(index({"ROSSI"}));
  ASSERT_EQ(ui.errors.size(), 1u);
  EXPECT_EQ(ui.errors[0],
            "Ripristino non eseguito: impossibile creare il database in una cartella in cui non si hanno diritti "
            "di scrittura.");
  EXPECT_EQ(registered(), "ROSSI");
  EXPECT_EQ(Text(companyDb("ROSSI"), "SELECT VERSIONE_ARCHIVI FROM MVER00"), "76");  // the old file
  EXPECT_EQ(Text(companyDb("ROSSI"), "SELECT DESCRIZIONE FROM TAB_ASPETTO_BENI"), "Azienda ROSSI");
}

TEST_F(MultiCompanyRun, IndexListingFewerCompaniesThanItDeclaresIsRefusedBeforeAnythingIsTouched) {
  run(index({"ROSSI"}));
  std::string bytes = "MULTIAZIENDA\r\n3\r\nVERDI\r\n" + companyFile("VERDI") + "\r\nNERI\r\n" +
                      companyFile("NERI") + "\r\n";
  const std::string path = dir / "corto.tmp";
  std::ofstream(path, std::ios::binary) << bytes;
  try {
    run(path);
    FAIL() << "accepted";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("dichiara 3 aziende ma ne elenca 2"), std::string::npos) << error.what();
  }
  EXPECT_EQ(registered(), "ROSSI");
  EXPECT_TRUE(FileExists(companyDb("ROSSI")));
  EXPECT_FALSE(FileExists(companyDb("VERDI")));
}

TEST_F(MultiCompanyRun, CodesThatCannotAllBecomeCompaniesAreRefusedBeforeAnythingIsTouched) {
  run(index({"ROSSI"}));
  const struct {
    std::vector<std::string> codes;
    const char* problem;
  } kCases[] = {
      {{"VERDI", std::string(245, 'x')}, "troppo lungo per un nome di archivio"},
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
  run(index({"Caff\xC3\xA8", "Euro\xE2\x82\xAC"}));
  EXPECT_EQ(Text(registerDb(), "SELECT LIST(CAST(NOME_AZIENDA AS VARCHAR(64) CHARACTER SET UTF8), ',') FROM "
                               "(SELECT NOME_AZIENDA FROM AZIENDE ORDER BY ID_AZIENDA)"),
            "Caff\xC3\xA8,Euro\xE2\x82\xAC");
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
  importa::ImportRun run(ui, importer_test::LocalConnection());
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
