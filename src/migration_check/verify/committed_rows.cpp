#include "migration_check/verify/committed_rows.h"

#include "migration_check/verify/target_database.h"

namespace migration_check {

bool ReadableOnceCommitted(const Comparison& comparison) {
  if (comparison.section == nullptr || comparison.editedInPlace) return false;
  switch (comparison.derivation) {
    case Derivation::SectionRows:
    case Derivation::AccountDescriptions:
    case Derivation::AgentLinks: break;
    default: return false;
  }
  // "TABLE T" with at most a plain filter: a derived table, a join or a subquery in the
  // filter reads rows whose versions the stamp would not see, and an ordering cannot go
  // with the stamp's aggregates. (This leaves out the rebuilt counters, whose filter is a
  // list, and the journal's links, read with the archive.)
  const std::string& from = comparison.from;
  return !from.empty() && from.find(" JOIN ") == std::string::npos && from.find(" ORDER BY ") == std::string::npos &&
         from.find('(') == std::string::npos;
}

RowsStamp StampRows(TargetDatabase& target, const Comparison& comparison) {
  RowsStamp stamp;
  target.select({"COUNT(*)", "COALESCE(MAX(T.RDB$RECORD_VERSION), -1)"}, comparison.from,
                {{ComparedValue::Kind::Integer}, {ComparedValue::Kind::Integer}},
                [&](const std::vector<ComparedValue>& values) {
                  stamp.rows = values[0].integer;
                  stamp.newestTransaction = values[1].integer;
                });
  return stamp;
}

}  // namespace migration_check
