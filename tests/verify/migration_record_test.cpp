// The migration record: the fingerprint it gives an archive, and a document that stands
// on its own (nothing loaded from outside, every text escaped).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "migration_check/record/migration_record.h"
#include "platform/sha256.h"
#include "shell.h"
#include "temp_folder.h"

namespace migration_check {
namespace {

// Checks the archive fingerprint against the system sha256sum on a file of 300000 bytes, and
// checks that a missing archive gives an empty digest.
TEST(Sha256, FileDigestAgreesWithSha256sum) {
  test_support::TempFolder folder("record");
  std::string path = folder / "Dunvex.mdb";
  {
    std::ofstream out(path, std::ios::binary);
    // The bytes are a fixed function of the position, so the digest is the same on every run.
    for (int i = 0; i < 300000; ++i) out.put(char(i * 7 + i / 251));
  }
  // sha256sum prints the digest and then the path; cut keeps only the 64 hex characters, and
  // commandOutput drops the newline.
  std::string reference = test_support::commandOutput("sha256sum " + test_support::shellQuoted(path) + " | cut -c1-64");
  EXPECT_EQ(platform::sha256OfFile(path), reference);
  ArchiveFingerprint fingerprint = fingerprintArchive("001", path);
  EXPECT_EQ(fingerprint.size, 300000u);
  EXPECT_EQ(fingerprint.sha256, reference);
  // A missing file gives no digest instead of throwing; the empty first argument is accepted too.
  EXPECT_TRUE(fingerprintArchive("", folder / "missing.mdb").sha256.empty());
}

// Builds a record whose texts hold <, >, & and double quotes, so the tests below can see that each
// one is escaped in the HTML.
MigrationRecord SampleRecord() {
  MigrationRecord record;
  // Fixed at a whole number of seconds, so the file name test below can use the same value.
  record.started = 1797253965;  // 2026-12-14
  record.legacyFolder = "/home/ufficio/Dunvex <vecchio>";
  record.kaltroFolder = "/home/ufficio/Kaltro & C";
  // A digest of 64 'a' characters is easy to find in the output; 1234567 must show with dot
  // separators.
  record.archives.push_back({"", "/home/ufficio/Dunvex/Dunvex.mdb", 1234567, std::string(64, 'a')});
  record.options.push_back({"Reparti dalle ubicazioni", "no"});
  record.checkReport = "Problemi che fermano l'importazione:\n  - sezione Magazzino, chiave \"<script>\"\n";
  importer::SectionSummary section;
  section.databaseFile = "Kaltro.fdb";
  section.section = "CliFor";
  section.recordsInFile = 12;
  section.rowsWritten = 12;
  section.seconds = 0.25;
  section.committed = true;
  record.sections.push_back(section);
  record.reconciliation = "Esito: l'archivio e Kaltro concordano.\n";
  record.exitCode = 0;
  record.ending = "L'importazione dati e' terminata con successo";
  return record;
}

TEST(MigrationRecord, SelfContainedDocumentWithEveryPart) {
  // Each expected text is printed when it is missing, so a failure names the part that is lacking.
  std::string html = renderMigrationRecord(SampleRecord());
  const std::string digest(64, 'a');
  for (const char* expected :
       {"<!DOCTYPE html>", "lang=\"it\"", "size: A4", digest.c_str(), "1.234.567 byte",
        "Dunvex &lt;vecchio&gt;", "Kaltro &amp; C", "chiave &quot;&lt;script&gt;&quot;", "Reparti dalle ubicazioni",
        "<td>CliFor</td>", "confermata", "concordano", "terminata con successo", "Migrazione conclusa con successo"}) {
    // The expected texts cover the escaped form of each special character from SampleRecord.
    EXPECT_NE(html.find(expected), std::string::npos) << expected;
  }
  // Nothing that runs or loads from elsewhere: the file must read the same offline, for years.
  for (const char* absent : {"<script", "src=", "href=", "@import", "url("}) {
    EXPECT_EQ(html.find(absent), std::string::npos) << absent;
  }
}

TEST(MigrationRecord, StoppedRunNamesWhatToMend) {
  // Exit code 3 with no sections and no reconciliation stands for a run that stopped before
  // importing anything.
  MigrationRecord record = SampleRecord();
  record.exitCode = 3;
  record.sections.clear();
  record.reconciliation.reset();
  // The reason is passed in with an accented character, and the test expects it back unchanged in
  // the HTML.
  record.reconciliationNotRunReason = "la migrazione si è fermata prima";
  record.faults = "sezione Magazzino, chiave A001: codice duplicato";
  std::string html = renderMigrationRecord(record);
  for (const char* expected : {"Migrazione non conclusa (codice 3)", "Record da correggere in Dunvex",
                               "chiave A001: codice duplicato", "L'importazione non è iniziata",
                               "la migrazione si è fermata prima"}) {
    EXPECT_NE(html.find(expected), std::string::npos) << expected;
  }
}

TEST(MigrationRecord, FileNameAndWrittenFile) {
  std::string name = recordFileName(1797253965);
  // Only the prefix up to the tens digit of the day and the total length are checked, so the last
  // digit of the day and the clock time are left open.
  EXPECT_EQ(name.rfind("Verbale migrazione Dunvex 2026-12-1", 0), 0u) << name;
  EXPECT_EQ(name.size(), std::string("Verbale migrazione Dunvex 2026-12-14 01.12.45.html").size()) << name;
  test_support::TempFolder folder("record");
  std::string path = folder / name;
  writeMigrationRecord(path, SampleRecord());
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The written file must hold exactly the rendered bytes, with nothing added or changed.
  EXPECT_EQ(text, renderMigrationRecord(SampleRecord()));
}

}  // namespace
}  // namespace migration_check
