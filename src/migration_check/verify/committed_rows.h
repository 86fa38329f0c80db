// A comparison's target rows read while the import still runs, right after the
// transaction that wrote them committed, beside the rest of the import. Later
// transactions of the same run, or triggers of theirs, may still change any table, so
// such a reading counts only when the comparison's rows are found unchanged at the end:
// their number and the newest transaction that wrote one of them (RDB$RECORD_VERSION)
// must be what they were. A row inserted or updated later carries a newer transaction
// than every row read (the run's transactions follow one another); one deleted leaves
// fewer rows, unless a row inserted makes up the number, and that one is newer.
#pragma once

#include <cstdint>

#include "migration_check/verify/comparison_plan.h"
#include "migration_check/verify/record_digest.h"

namespace migration_check {

class TargetDatabase;

struct RowsStamp {
  std::int64_t rows = 0;
  std::int64_t newestTransaction = -1;  // -1: no row
  bool operator==(const RowsStamp& other) const {
    return rows == other.rows && newestTransaction == other.newestTransaction;
  }
};

struct CommittedReading {
  RecordDigest digest;
  RowsStamp stamp;  // in the snapshot the digest was read in
};

// Whether a comparison can be read once its section committed: the rows of one table
// under the alias T, whose row versions tell any later change, read without the archive
// and not edited in place.
bool ReadableOnceCommitted(const Comparison& comparison);

// The stamp of the rows the comparison selects, in the target's snapshot.
RowsStamp StampRows(TargetDatabase& target, const Comparison& comparison);

}  // namespace migration_check
