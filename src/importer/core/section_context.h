// What a section importer gets from the run: the export reader standing on its section
// header line, the open database (inside the run's transaction), the run state and the
// progress tick. On return the reader must stand on the line after the section.
#pragma once

#include <cstdint>
#include <string_view>

#include "exportfile/export_reader.h"
#include "platform/ui_port.h"
#include "importer/core/run_state.h"
#include "importer/core/section_summary.h"

namespace importer {

class SectionContext {
 public:
  SectionContext(exportfile::ExportReader& reader, RunState& state, platform::UiPort& ui, SectionSummary& summary)
      : reader_(reader), state_(state), ui_(ui), summary_(summary) {}

  exportfile::ExportReader& reader() { return reader_; }
  MVDB::DatabaseBase& database() { return *state_.database; }
  RunState& state() { return state_; }
  platform::UiPort& ui() { return ui_; }

  // Header check (throws exportfile::StructureError) and count line together.
  std::int32_t beginSection(std::string_view name) {
    reader_.expectSectionHeader(name);
    return readCount();
  }
  // The count line by rule integer; remembered for the summary and for the reader's
  // check, at the section's end, that the records end where the count says.
  std::int32_t readCount() {
    const std::int32_t count = reader_.readCount();
    summary_.recordsInFile = count > 0 ? count : 0;
    return count;
  }

  // Once per imported record: moves the gauge every 100 records.
  void progressTick() {
    if (AdvanceProgress(state_)) ui_.progressValue(state_.progressCounter);
  }

  // Rows inserted or updated in the target, for the summary.
  void countRowsWritten(long rows = 1) { summary_.rowsWritten += rows; }

  // A memo value that lost characters to the column's limit, for the summary.
  void countMemoCut() { ++summary_.memosCut; }
  // The count so far, and putting it back where it stood (a record read ahead of a row the
  // engine refused, with deferred writes, did not count).
  long memosCut() const { return summary_.memosCut; }
  void restoreMemosCut(long count) { summary_.memosCut = count; }

 private:
  exportfile::ExportReader& reader_;
  RunState& state_;
  platform::UiPort& ui_;
  SectionSummary& summary_;
};

}  // namespace importer
