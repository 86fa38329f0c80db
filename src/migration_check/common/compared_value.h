// One value of the reconciliation, in the form both sides can be compared in: what the
// import stores (from the export file) and what the target column holds end up as the
// same kinds, so that equal values have equal canonical texts and hashes. Numbers are
// doubles: the engine may read a decimal literal one unit in the last place away from
// our parse, so they are compared with a small relative tolerance, never by hash.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace migration_check {

struct ComparedValue {
  enum class Kind { Null, Integer, Number, Date, Text };
  Kind kind = Kind::Null;
  std::int64_t integer = 0;
  double number = 0.0;
  std::string text;  // Text: the text; Date: "yyyy-mm-dd", with " hh:mm:ss.ffff" when not midnight

  static ComparedValue null() { return {}; }
  static ComparedValue ofInteger(std::int64_t v);
  static ComparedValue ofNumber(double v);
  static ComparedValue ofText(std::string v);
  static ComparedValue ofDate(int year, int month, int day, int hours = 0, int minutes = 0, int seconds = 0,
                              int tenthousandths = 0);

  // Kind-tagged text that identifies an exact value (numbers: 17 significant digits).
  std::string canonical() const;
  // The value as the report shows it: NULL, 12, 12.5, 2024-01-31, "text" (long texts cut).
  std::string display() const;
};

// Equal values: numbers within a relative tolerance of 1e-12 (or both below 1e-12),
// every other kind exactly.
bool sameValue(const ComparedValue& a, const ComparedValue& b);

// A 64-bit hash of a byte string.
std::uint64_t hashText(std::string_view text, std::uint64_t seed = 0);

// A record as compared: its key text (the key columns' values, "COL=value" joined with
// ", ") and the values of the comparison's columns, in their order.
struct ComparedRecord {
  std::string key;
  std::vector<ComparedValue> values;
};

// Orders keys as a person reads them: digit runs by their number ("ID=9" before "ID=10").
bool keyBefore(const std::string& a, const std::string& b);

}  // namespace migration_check
