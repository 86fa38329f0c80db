// The state of one company's import run, reused for each company of a multi-company
// run and read by the section importers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace MVDB {
class DatabaseBase;
}

namespace importer {

// A row the database refused while a trial import goes on past refusals.
struct RefusedRow {
  std::string databaseFile;       // the company's database
  std::string section;            // the export file's section
  std::int32_t recordNumber = 0;  // 1-based position of the record in the section
  std::string error;              // the database layer's text of the refusal
};
using RowRefusalSink = std::function<void(const RefusedRow&)>;
// Told right after each of a run's commits that made sections final: the database file
// and those sections.
using CommitSink = std::function<void(const std::string& databaseFile, const std::vector<std::string>& sections)>;

struct RunState {
  std::shared_ptr<MVDB::DatabaseBase> database;  // the Kaltro database of the current run
  std::int32_t targetArchiveVersion = 0;          // VERSIONE_ARCHIVI of MVER00
  bool departmentFromLocation = false;            // header line 2
  std::int32_t progressCounter = 0;               // records imported so far in this run
  std::int32_t progressRange = 0;                 // header line 1
  std::int32_t documentCounter = 0;               // highest document id stored
  std::int32_t rowCounter = 0;                    // highest document row id stored
  // Years of EserciziContabili, in file order: PianoConti writes one description row
  // per account and year.
  std::vector<std::int32_t> fiscalYears;
  // Largest ID_MODELLO / ID_RIGA of the two model sections, which share GEN_MODELLI_ID.
  std::int32_t largestModelId = 0;
  // Set only by the pre-flight check's trial import: a row the database refuses is
  // handed here and the section goes on without it (a refused statement leaves the
  // transaction usable). Unset, a refusal ends the run as always.
  RowRefusalSink rowRefused;
};

// The progress tick's arithmetic: counts one record and returns true when the gauge is
// to show the new counter (every 100 records, never beyond the range).
bool AdvanceProgress(RunState& state);

}  // namespace importer
