// An order-independent summary of a set of records, of fixed size whatever their number:
// the records are spread over buckets by their key, and each bucket keeps the number of
// records, the wrapping sum of a hash of every exact value bound to its key and column
// (integers, texts, dates, NULLs), and for numbers a sum weighted by a factor drawn from
// key and column, with the sum of magnitudes for the tolerance. A value lost, added,
// altered or moved to another record changes its bucket; two digests built from the
// same records in any order are equal.
#pragma once

#include <cstdint>
#include <vector>

#include "migration_check/common/compared_value.h"

namespace migration_check {

class RecordDigest {
 public:
  static constexpr std::size_t kBuckets = 1024;

  RecordDigest();

  // The bucket of a key; records of one key always meet in one bucket.
  static std::size_t bucketOf(const std::string& key);

  void add(const ComparedRecord& record);

  std::int64_t records() const { return records_; }
  // Per column (in the records' order of values), the plain sum of its numbers: what a
  // person checks against a total of the legacy program.
  const std::vector<long double>& columnSums() const { return columnSums_; }

  // The buckets whose counts, exact sums or (beyond the tolerance) number sums differ,
  // in increasing order.
  std::vector<std::size_t> differingBuckets(const RecordDigest& other) const;

 private:
  struct Bucket {
    std::int64_t count = 0;
    std::uint64_t exact = 0;
    long double weighted = 0.0L;
    long double magnitude = 0.0L;
  };
  std::vector<Bucket> buckets_;
  std::int64_t records_ = 0;
  std::vector<long double> columnSums_;
};

// The columns whose sums differ beyond the digest's tolerance, as report text
// ("PREZZO: archivio 1234.56, Kaltro 1234.57", 15 significant digits), at most maxColumns of them.
std::vector<std::string> differingSums(const RecordDigest& expected, const RecordDigest& target,
                                       const std::vector<std::string>& columnNames, std::size_t maxColumns);

}  // namespace migration_check
