// The digest behind the reconciliation: what it must tell apart and what it must not.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "migration_check/verify/record_differences.h"
#include "migration_check/verify/record_digest.h"

namespace migration_check {
namespace {

using Records = std::vector<ComparedRecord>;

// Row builds a record whose first value is a number and second is text; the tests use values[0] as
// the amount and values[1] as the text.
ComparedRecord Row(std::string key, double amount, std::string text) {
  return {std::move(key), {ComparedValue::ofNumber(amount), ComparedValue::ofText(std::move(text))}};
}

// Base returns 3000 records keyed ID=1 to ID=3000, each with amount 1000 + i/100 (ID=7 gets
// 1000.07). Every call builds a fresh vector, so a case can change its own copy.
Records Base() {
  Records records;
  for (int i = 1; i <= 3000; ++i)
    records.push_back(Row("ID=" + std::to_string(i), 1000.0 + i / 100.0, "riga " + std::to_string(i)));
  return records;
}

// DigestOf adds the records in the order given; the first case checks that this order does not
// change the digest.
RecordDigest DigestOf(const Records& records) {
  RecordDigest digest;
  for (const ComparedRecord& record : records) digest.add(record);
  return digest;
}

TEST(RecordDigest, TellsChangesApartAndToleratesTheLastBit) {
  const struct {
    const char* name;
    std::function<void(Records&)> change;
    bool differs;
  } cases[] = {
      {"same records in another order", [](Records& r) { std::swap(r[0], r[2999]); }, false},
      {"one unit in the last place",
       [](Records& r) { r[7].values[0].number = std::nextafter(r[7].values[0].number, 1e9); }, false},
      {"an amount changed by a cent", [](Records& r) { r[7].values[0].number += 0.01; }, true},
      {"two amounts swapped between records",
       [](Records& r) { std::swap(r[7].values[0].number, r[8].values[0].number); }, true},
      {"two texts swapped between records", [](Records& r) { std::swap(r[7].values[1], r[8].values[1]); }, true},
      {"a text changed", [](Records& r) { r[7].values[1].text += " "; }, true},
      {"a text become NULL", [](Records& r) { r[7].values[1] = ComparedValue::null(); }, true},
      {"a record lost", [](Records& r) { r.pop_back(); }, true},
      {"a record duplicated", [](Records& r) { r.push_back(r[5]); }, true},
  };
  // The expected digest is built once, while each case changes a new Base, so changes never pile
  // up across cases.
  const RecordDigest expected = DigestOf(Base());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Records target = Base();
    c.change(target);
    // A case counts as differing when differingBuckets returns at least one bucket.
    EXPECT_EQ(!expected.differingBuckets(DigestOf(target)).empty(), c.differs);
  }
}

TEST(RecordDigest, SumsPerColumnNameTheChangedAmountOnly) {
  Records target = Base();
  target[7].values[0].number += 0.01;
  target[8].values[1].text = "cambiata";
  const RecordDigest expected = DigestOf(Base());
  // The base amounts add up to 3000·1000 + (1+…+3000)/100 = 3000000 + 45015 = 3045015, and the
  // cent makes 3045015.01. Only the amount column gets a line, although a text also changed.
  EXPECT_EQ(differingSums(expected, DigestOf(target), {"IMPORTO", "DESCRIZIONE"}, 10),
            (std::vector<std::string>{"IMPORTO: archivio 3045015, Kaltro 3045015.01"}));
  EXPECT_TRUE(differingSums(expected, DigestOf(Base()), {"IMPORTO", "DESCRIZIONE"}, 10).empty());
}

TEST(RecordDifferences, NamesTheFirstKeysInReadingOrder) {
  Comparison comparison;
  comparison.columns = {{"IMPORTO", "T.IMPORTO", ComparedValue::Kind::Number},
                        {"DESCRIZIONE", "T.DESCRIZIONE", ComparedValue::Kind::Text}};
  Records target = Base();
  // ID=10's amount changes, ID=2 is dropped and ID=9 gets an extra copy. The expected lines come
  // in numeric key order (2, 9, 10), not string order, where ID=10 would sort before ID=2.
  target[9].values[0].number = 5.0;  // ID=10
  target.erase(target.begin() + 1);  // ID=2
  target.push_back(Row("ID=9", 1000.09, "riga 9"));
  const RecordDigest expected = DigestOf(Base());
  const std::vector<std::size_t> buckets = expected.differingBuckets(DigestOf(target));
  // The differences are given the buckets the digests disagree on, then fed the records of both
  // sides.
  RecordDifferences differences({buckets.begin(), buckets.end()});
  for (const ComparedRecord& r : Base()) differences.addExpected(r);
  for (const ComparedRecord& r : target) differences.addTarget(r);
  EXPECT_EQ(differences.describe(comparison, 10),
            (std::vector<std::string>{"ID=2: manca in Kaltro",
                                      "ID=9: riga duplicata in Kaltro (1 in più di quelle dell'archivio)",
                                      "ID=10: IMPORTO nell'archivio 1000.1, in Kaltro 5"}));
  // With a limit of 1, describe returns a single line.
  EXPECT_EQ(differences.describe(comparison, 1).size(), 1u);
}

}  // namespace
}  // namespace migration_check
