/*
 * Gathers a run's MigrationRecord as the run reports each stage, then writes it once through
 * writeMigrationRecord. archivesFound resets the archive list and looks the archives up.
 * fingerprintArchives adds their sizes and digests, at most once per lookup. Only checked with
 * stops or importStarted sets reached_, and without one of them write produces no file.
 */
#include "migration_check/record/run_record.h"

#include <ctime>

#include "migration_check/common/legacy_exports.h"

namespace migration_check {

RunRecord::RunRecord(const std::string& legacyFolder, const std::string& kaltroFolder, std::string recordPath,
                     Options options)
    : recordPath_(std::move(recordPath)) {
  record_.started = std::time(nullptr);
  record_.legacyFolder = legacyFolder;
  record_.kaltroFolder = kaltroFolder;
  record_.options = std::move(options);
  // An empty path takes the dated name from the start time, joined to the Kaltro folder text as it
  // stands, with no separator added.
  if (recordPath_.empty()) recordPath_ = kaltroFolder + recordFileName(record_.started);
}

std::pair<std::string, std::string> RunRecord::departmentOption(bool departmentFromLocation) {
  return {"Reparti dei prodotti presi dalle ubicazioni (vendita al dettaglio)", departmentFromLocation ? "sì" : "no"};
}

void RunRecord::archivesFound(bool multiCompany) {
  record_.archives.clear();
  found_.reset();
  // Reset so that a new lookup gets fingerprinted again; with no legacy folder found_ stays unset
  // and fingerprintArchives does nothing.
  fingerprinted_ = false;
  if (record_.legacyFolder.empty()) return;
  try {
    found_ = findLegacyArchives(record_.legacyFolder, multiCompany);
  } catch (const std::exception&) {
    // The extraction names what it refuses; the record then lists no archive.
  }
}

void RunRecord::fingerprintArchives() {
  if (fingerprinted_ || !found_) return;
  fingerprinted_ = true;
  try {
    for (const auto& company : found_->companies)
      record_.archives.push_back(fingerprintArchive(company.code, company.archivePath));
  } catch (const std::exception&) {
    // A failure part way through drops every fingerprint already taken, so the record lists no
    // archive rather than some of them.
    record_.archives.clear();
  }
}

void RunRecord::checked(const std::string& report, bool stops) {
  record_.checkReport = report;
  // Only a check that stops the run makes it worth a record; a check that lets the run go on waits
  // for importStarted.
  if (stops) reached_ = true;
}

std::string RunRecord::write(int exitCode, const std::string& ending) {
  if (!reached_) return "";
  fingerprintArchives();
  record_.exitCode = exitCode;
  record_.ending = ending;
  // On a failed run with no reconciliation this reason replaces any set earlier; on exit code 0 a
  // reason given through reconciliationNotRun stays as it was.
  if (!record_.reconciliation && exitCode != 0)
    record_.reconciliationNotRunReason = "la migrazione non è arrivata alla fine, quindi non c'è nulla da riconciliare";
  writeMigrationRecord(recordPath_, record_);
  return recordPath_;
}

}  // namespace migration_check
