#include "migration_check/verify/record_digest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace migration_check {

namespace {

// Seeds keep the three uses of the hash apart.
constexpr std::uint64_t kBucketSeed = 1;
constexpr std::uint64_t kValueSeed = 2;
constexpr std::uint64_t kWeightSeed = 3;

// The engine's reading of a decimal literal and ours may differ in the last bit, and the
// sums add up such differences; far below any figure a person would change.
constexpr long double kRelativeTolerance = 1e-12L;

}  // namespace

RecordDigest::RecordDigest() : buckets_(kBuckets) {}

std::size_t RecordDigest::bucketOf(const std::string& key) { return hashText(key, kBucketSeed) % kBuckets; }

void RecordDigest::add(const ComparedRecord& record) {
  Bucket& bucket = buckets_[bucketOf(record.key)];
  ++bucket.count;
  ++records_;
  const std::uint64_t keyHash = hashText(record.key, kValueSeed);
  if (columnSums_.size() < record.values.size()) columnSums_.resize(record.values.size(), 0.0L);
  for (std::size_t column = 0; column < record.values.size(); ++column) {
    const ComparedValue& value = record.values[column];
    const std::uint64_t columnSeed = keyHash + 0x9E3779B97F4A7C15ULL * (column + 1);
    if (value.kind == ComparedValue::Kind::Number) {
      // A weight in [1, 2): a number moved to another record or column changes the sum.
      const std::uint64_t h = hashText(record.key, kWeightSeed + columnSeed);
      const long double weight = 1.0L + static_cast<long double>(h >> 11) / 9007199254740992.0L;
      bucket.weighted += weight * value.number;
      bucket.magnitude += weight * std::fabs(value.number);
      columnSums_[column] += value.number;
      // The column's presence as a number still counts exactly.
      bucket.exact += hashText("R", columnSeed);
    } else {
      bucket.exact += hashText(value.canonical(), columnSeed);
    }
  }
}

std::vector<std::size_t> RecordDigest::differingBuckets(const RecordDigest& other) const {
  std::vector<std::size_t> differing;
  for (std::size_t b = 0; b < kBuckets; ++b) {
    const Bucket& x = buckets_[b];
    const Bucket& y = other.buckets_[b];
    const long double scale = std::max(x.magnitude, y.magnitude);
    const bool numbersDiffer = std::fabs(x.weighted - y.weighted) > kRelativeTolerance * scale + 1e-9L ||
                               std::fabs(x.magnitude - y.magnitude) > kRelativeTolerance * scale + 1e-9L;
    if (x.count != y.count || x.exact != y.exact || numbersDiffer) differing.push_back(b);
  }
  return differing;
}

std::vector<std::string> differingSums(const RecordDigest& expected, const RecordDigest& target,
                                       const std::vector<std::string>& columnNames, std::size_t maxColumns) {
  std::vector<std::string> differing;
  const std::vector<long double>& a = expected.columnSums();
  const std::vector<long double>& b = target.columnSums();
  for (std::size_t c = 0; c < columnNames.size() && differing.size() < maxColumns; ++c) {
    const long double x = c < a.size() ? a[c] : 0.0L;
    const long double y = c < b.size() ? b[c] : 0.0L;
    const long double scale = std::max(std::fabs(x), std::fabs(y));
    if (std::fabs(x - y) <= kRelativeTolerance * scale + 1e-9L) continue;
    char text[128];
    std::snprintf(text, sizeof text, ": archivio %.15Lg, Kaltro %.15Lg", x, y);
    differing.push_back(columnNames[c] + text);
  }
  return differing;
}

}  // namespace migration_check
