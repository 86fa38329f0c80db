// Names the records behind differing digest buckets: both sides' records of a few
// buckets are held (a fixed share of the records, never all of them), matched by key
// and values, and what is left over is described: a record missing in Kaltro, one only
// in Kaltro, one more copy in Kaltro, or the first columns whose values differ.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "migration_check/common/compared_value.h"
#include "migration_check/verify/comparison_plan.h"

namespace migration_check {

class RecordDifferences {
 public:
  // Holds the records of these buckets only.
  explicit RecordDifferences(std::set<std::size_t> buckets);

  void addExpected(const ComparedRecord& record);
  void addTarget(const ComparedRecord& record);

  // At most maxLines lines (Italian, without indentation or line end), keys in reading
  // order; columns named as the comparison names them.
  std::vector<std::string> describe(const Comparison& comparison, std::size_t maxLines) const;

 private:
  void add(const ComparedRecord& record, std::map<std::string, std::vector<std::vector<ComparedValue>>>& side);

  std::set<std::size_t> buckets_;
  std::map<std::string, std::vector<std::vector<ComparedValue>>> expected_;
  std::map<std::string, std::vector<std::vector<ComparedValue>>> target_;
};

}  // namespace migration_check
