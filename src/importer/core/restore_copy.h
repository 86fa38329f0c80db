// The way back from a migration. Before its first write a run copies every Kaltro
// database it may change into one folder of the Kaltro folder; restoreKaltroFolder()
// puts the Kaltro folder back as it was before that run. Only the latest copy is kept.
//
//   <Kaltro folder>/Copia prima della migrazione/
//     Kaltro.fdb                 single-company: the database the run writes into
//     Aziende.fdb, Kaltro_*.fdb  multi-company: the register and every company database
//     elenco.txt                 the list (below)
//
// The list, one line per entry, fields separated by a tab:
//   "Copia degli archivi Kaltro prima della migrazione"   the first line
//   "creata" <local date and time>
//   "file" <name> <size in bytes> <SHA-256, hex> <permission bits, octal>
//   "nuovo" <name>     a company database the run creates (absent before it)
//   "fine"             the last line
// Names are file names inside the Kaltro folder (company codes hold no tab nor line end).
//
// The copy is written into "<copy folder>.nuova", every file synced to disk, the list
// last, and renamed into place when complete: a copy that is in place is whole, and an
// older one stays until the new one replaces it. The caller holds the run's lock
// (platform::ExclusiveHold on each database) while it takes the copy; the restore takes
// the same holds, so it never runs while a run writes, and checks every file of the copy
// against the list before it changes anything.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace importer {

// The copy could not be taken (the run has written nothing), or a restore could not
// start or finish. what() is an Italian text that says what was or was not changed.
class RestoreCopyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a run is about to change in its Kaltro folder.
struct RestoreCopyContents {
  std::vector<std::string> files;         // databases that exist, to be copied
  std::vector<std::string> newDatabases;  // company databases the run creates
};

// Single-company: the one database file (a name inside the folder).
RestoreCopyContents SingleCompanyContents(const std::string& databaseName);
// Multi-company: "Aziende.fdb", every "Kaltro_*.fdb" file of the folder (registered or
// not: provisioning deletes the first, and may write into the second), and the
// database of each listed code that has none yet.
RestoreCopyContents MultiCompanyContents(const std::string& kaltroFolder, const std::vector<std::string>& codes);

// Takes the copy; kaltroFolder ends with a separator. Returns the copy's folder. Throws
// RestoreCopyError when it cannot be written whole (not enough space: said so with the
// figures; a file unreadable, a folder not writable); the databases are then untouched
// and the previous copy, if any, stays.
std::string TakeRestoreCopy(const std::string& kaltroFolder, const RestoreCopyContents& contents);

struct RestoreResult {
  std::string copyFolder;
  std::string takenAt;                // "creata" of the list
  std::vector<std::string> restored;  // databases put back
  std::vector<std::string> removed;   // databases the run had created, deleted
};

// Puts the Kaltro folder back as the copy found it. Throws RestoreCopyError when there is
// no copy, its list is incomplete, a file of it differs from the list (nothing changed),
// a run holds the folder (nothing changed), or a database cannot be written (then the
// text says which were already put back; repeating the restore finishes the job).
RestoreResult RestoreKaltroFolder(const std::string& kaltroFolder);

// True when a database the copy of kaltroFolder lists is missing, or one it lists as
// new exists: the run that took the copy has begun to remake the companies.
bool CompanyDatabasesChanged(const std::string& kaltroFolder);

// The sentence a stopped run ends with when it had already changed the Kaltro folder:
// what stayed, the restore command for kaltroFolder, where the copy is.
std::string RestoreAdvice(const std::string& kaltroFolder, const std::string& copyFolder, int committedTransactions);

}  // namespace importer
