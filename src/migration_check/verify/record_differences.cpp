/*
 * Keeps both sides' records of a chosen set of digest buckets, keyed by record key, and turns
 * whatever does not match into report lines. add drops any record whose key falls outside those
 * buckets, so addExpected and addTarget cost memory only for the chosen buckets. describe gathers
 * the keys of both sides and cancels equal value lists in any order. It pairs the leftovers by
 * position to list their column differences, and reports unpaired surplus as missing or extra
 * records.
 */
#include "migration_check/verify/record_differences.h"

#include <algorithm>

#include "migration_check/verify/record_digest.h"

namespace migration_check {

namespace {

using Values = std::vector<ComparedValue>;

// Lists of different length never match; otherwise every position must satisfy sameValue.
bool SameValues(const Values& a, const Values& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!sameValue(a[i], b[i])) return false;
  return true;
}

// How many columns of one record pair are shown at most.
constexpr std::size_t kColumnsShown = 3;

// Only positions present in both lists are compared. All differing columns are counted, but only
// the first kColumnsShown are spelled out. Example: five differing columns give three descriptions
// plus "e altre 2 colonne".
std::string ColumnDifferences(const Comparison& comparison, const Values& expected, const Values& target) {
  std::string text;
  std::size_t shown = 0, differing = 0;
  for (std::size_t i = 0; i < expected.size() && i < target.size(); ++i) {
    if (sameValue(expected[i], target[i])) continue;
    ++differing;
    if (shown == kColumnsShown) continue;
    ++shown;
    if (!text.empty()) text += "; ";
    text +=
        comparison.columns[i].name + " nell'archivio " + expected[i].display() + ", in Kaltro " + target[i].display();
  }
  if (differing > shown) text += "; e altre " + std::to_string(differing - shown) + " colonne";
  return text;
}

// A key as the report names it: records without a key column are named by their values,
// which may run long.
std::string Shown(const std::string& key) {
  // Only keys longer than kShown bytes are shortened. The cut walks back over UTF-8 continuation
  // bytes (10xxxxxx), so the ellipsis never splits a multibyte character. Example: if byte 200
  // continues a character, the cut moves back to that character's lead byte and drops it whole.
  constexpr std::size_t kShown = 200;
  if (key.empty()) return "(record senza valori)";
  if (key.size() <= kShown) return key;
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(key[cut]) & 0xC0u) == 0x80u) --cut;
  return key.substr(0, cut) + "…";
}

}  // namespace

RecordDifferences::RecordDifferences(std::set<std::size_t> buckets) : buckets_(std::move(buckets)) {}

void RecordDifferences::add(const ComparedRecord& record, std::map<std::string, std::vector<Values>>& side) {
  // Duplicate keys accumulate, so one key may hold several value lists.
  if (buckets_.count(RecordDigest::bucketOf(record.key)) == 0) return;
  side[record.key].push_back(record.values);
}

void RecordDifferences::addExpected(const ComparedRecord& record) { add(record, expected_); }
void RecordDifferences::addTarget(const ComparedRecord& record) { add(record, target_); }

std::vector<std::string> RecordDifferences::describe(const Comparison& comparison, std::size_t maxLines) const {
  std::vector<std::string> keys;
  // Expected keys come first, then keys seen only on the target side, so each key appears once
  // before sorting.
  for (const auto& entry : expected_) keys.push_back(entry.first);
  for (const auto& entry : target_)
    if (expected_.count(entry.first) == 0) keys.push_back(entry.first);
  std::sort(keys.begin(), keys.end(), keyBefore);

  std::vector<std::string> lines;
  static const std::vector<Values> kNone;
  for (const std::string& key : keys) {
    // maxLines is checked before each key and again before each line, so the output never exceeds
    // it.
    if (lines.size() >= maxLines) break;
    const auto e = expected_.find(key);
    const auto t = target_.find(key);
    std::vector<Values> left = e == expected_.end() ? kNone : e->second;
    std::vector<Values> right = t == target_.end() ? kNone : t->second;
    // Equal records on both sides cancel out, whatever their order.
    for (auto l = left.begin(); l != left.end();) {
      // Example: left {A,B} and right {B,C} become left {A} and right {C}, leaving one pair to
      // describe.
      const auto match = std::find_if(right.begin(), right.end(), [&](const Values& r) { return SameValues(*l, r); });
      if (match == right.end()) {
        ++l;
      } else {
        right.erase(match);
        l = left.erase(l);
      }
    }
    const std::string name = Shown(key);
    // Leftovers are paired purely by position, and the shorter side decides how many pairs there
    // are.
    const std::size_t pairs = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < pairs && lines.size() < maxLines; ++i)
      lines.push_back(name + ": " + ColumnDifferences(comparison, left[i], right[i]));
    // True whenever the archive side had this key, even if all its records cancelled. Extra target
    // records are then reported as duplicates, not as unknown rows.
    const bool known = e != expected_.end();
    if (left.size() > pairs && lines.size() < maxLines) {
      lines.push_back(name + ": " +
                      (left.size() - pairs == 1 ? std::string("manca in Kaltro")
                                                : std::to_string(left.size() - pairs) + " record mancano in Kaltro"));
    }
    if (right.size() > pairs && lines.size() < maxLines) {
      const std::size_t extra = right.size() - pairs;
      if (known)
        lines.push_back(name + ": riga duplicata in Kaltro (" + std::to_string(extra) +
                        " in più di quelle dell'archivio)");
      else
        lines.push_back(name + ": " +
                        (extra == 1 ? std::string("riga in Kaltro che l'archivio non ha")
                                    : std::to_string(extra) + " righe in Kaltro che l'archivio non ha"));
    }
  }
  return lines;
}

}  // namespace migration_check
