// The expected side of the reconciliation: the records the section writers hand over
// (a tap of the export, extractor/core/value_tap.h) turned into the records of each
// comparison, as the import stores them. It holds nothing per record beyond the one at
// hand (the fiscal years and the counter groups it carries between sections are a
// handful of values).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "extractor/core/value_tap.h"
#include "migration_check/verify/comparison_plan.h"
#include "migration_check/common/imported_row.h"

namespace migration_check {

// Builds a comparison's record from named values: the key text from the key columns and
// the values of the other columns, converted to the target's kinds; a name `value`
// does not give is NULL.
ComparedRecord makeRecord(const Comparison& comparison,
                          const std::function<const ComparedValue*(const std::string& column)>& value);

class ExpectedRecords : public extractor::ValueTap {
 public:
  // sink(comparison index in plan, record) for every expected record.
  using Sink = std::function<void(std::size_t, const ComparedRecord&)>;
  // The comparison of a row edited in place (DatiAzienda) loses the columns its record
  // leaves unset, before that record reaches the sink: they keep the row's value.
  ExpectedRecords(std::vector<Comparison>& plan, ImportSettings settings, Sink sink);

  void beginSection(const exportfile::catalogue::SectionSpec& section, long count) override;
  void record(const exportfile::catalogue::SectionSpec& section,
              const std::vector<exportfile::LegacyValue>& values) override;
  void endSection(const exportfile::catalogue::SectionSpec& section) override;

  // Records the import drops by design (the "B_"/"F_" counters), per section name.
  const std::map<std::string, std::int64_t>& dropped() const { return dropped_; }

 private:
  std::size_t comparisonOf(const exportfile::catalogue::SectionSpec& section, Derivation derivation) const;

  void emit(std::size_t comparison, const ComparedRecord& record);
  // The records emitted so far for the comparisons of that target table.
  std::int64_t rowsExpectedIn(const std::string& table) const;
  void raiseSequences(const ArchiveRecord& record, const ImportedRow& row);
  void emitSequences();
  void emitEmptiedTables();
  void leaveOutUnsetColumns(Comparison& comparison, const ImportedRow& row);

  std::vector<Comparison>& plan_;
  ImportSettings settings_;
  Sink sink_;
  std::vector<std::int32_t> fiscalYears_;
  // Delivery notes (3) and invoices (4): the largest number per year and series.
  std::map<std::tuple<std::int32_t, std::int32_t, std::string>, std::optional<std::int32_t>> counters_;
  std::map<std::string, std::int64_t> dropped_;
  // The value every sequence the import restarts must hold after the run.
  std::map<std::string, std::int64_t> sequences_;
  std::int32_t number_ = 0;  // position of the record in its section
  // Records emitted per comparison, for the sequences numbered by the tables' triggers.
  std::map<std::size_t, std::int64_t> emitted_;
};

}  // namespace migration_check
