/*
 * Builds the migration record of one command run, step by step as the run goes. The constructor
 * stores the start time, both folders and the two options as shown to a person. archivesFound
 * locates the legacy archives, and fingerprintArchives fingerprints them at most once for each
 * search. checked keeps the pre-flight report, and finish writes the record only after a check has
 * passed stops as true. A failure to find or fingerprint archives leaves the archive list empty
 * rather than ending the run, and a failure to write is told on stderr.
 */
#include "cli/run_record.h"

#include <cstdio>
#include <ctime>
#include <iostream>

#include "migration_check/legacy_exports.h"

namespace cli {

RunRecord::RunRecord(const std::string& legacyFolder, const std::string& kaltroFolder, std::string recordPath,
                     bool departmentFromLocation, bool preflightCheck)
    : recordPath_(std::move(recordPath)) {
  record_.started = std::time(nullptr);
  record_.legacyFolder = legacyFolder;
  record_.kaltroFolder = kaltroFolder;
  record_.options.push_back(
      {"Reparti dei prodotti presi dalle ubicazioni (vendita al dettaglio)", departmentFromLocation ? "sì" : "no"});
  record_.options.push_back({"Controllo preliminare", preflightCheck ? "eseguito" : "saltato (--no-check)"});
  // Without a path, the record goes into the target folder under the name
  // migration_check::recordFileName derives from the start time.
  if (recordPath_.empty()) recordPath_ = kaltroFolder + migration_check::recordFileName(record_.started);
}

void RunRecord::archivesFound(bool multiCompany) {
  // Each call starts over, so a later call fingerprints the newly found archives.
  record_.archives.clear();
  found_.reset();
  fingerprinted_ = false;
  try {
    found_ = migration_check::findLegacyArchives(record_.legacyFolder, multiCompany);
  } catch (const std::exception&) {
    // The extraction names what it refuses; the record then lists no archive.
  }
}

void RunRecord::fingerprintArchives() {
  // A second call after the same search does nothing, and so does a search that found nothing.
  if (fingerprinted_ || !found_) return;
  fingerprinted_ = true;
  try {
    for (const auto& company : found_->companies)
      record_.archives.push_back(migration_check::fingerprintArchive(company.code, company.archivePath));
  } catch (const std::exception&) {
    // One failing archive discards every fingerprint, so the record never lists only some of the
    // companies.
    record_.archives.clear();
  }
}

void RunRecord::checked(const std::string& report, bool stops) {
  record_.checkReport = report;
  // Once set, reached_ stays set: a later call with stops false only replaces the report.
  if (stops) reached_ = true;
}

void RunRecord::finish(int exitCode, const std::string& ending) {
  // A run that never reached a stopping check writes no record at all.
  if (!reached_) return;
  fingerprintArchives();
  record_.exitCode = exitCode;
  record_.ending = ending;
  if (!record_.reconciliation) {
    // On exit code 0 the reason stays empty; any other code without a reconciliation says that the
    // migration did not finish.
    record_.reconciliationNotRunReason =
        exitCode == 0 ? "" : "la migrazione non è arrivata alla fine, quindi non c'è nulla da riconciliare";
  }
  try {
    migration_check::writeMigrationRecord(recordPath_, record_);
    std::printf("Verbale della migrazione: %s\n", recordPath_.c_str());
    std::fflush(stdout);
  } catch (const std::exception& error) {
    std::cerr << "Impossibile scrivere il verbale della migrazione: " << error.what() << "\n";
  }
}

}  // namespace cli
