// What a Kaltro database refuses, read from its system tables: per table the columns
// (type, length in characters, integer range, NOT NULL, the collation's comparison, the
// values a domain's CHECK admits), the primary and unique keys and the foreign keys. The
// pre-flight check weighs every row the import will write against them, and compares
// keys as the engine does (keyText).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "migration_check/common/compared_value.h"

namespace fbclient {
class Database;
class Transaction;
}  // namespace fbclient

namespace migration_check {

struct RuleColumn {
  enum class Type { Integer, Float, Text, Blob, Date, Other };
  Type type = Type::Other;
  int charLength = 0;    // Text: the most characters it holds
  int scale = 0;         // Integer: digits after the point (NUMERIC/DECIMAL), 0 for whole numbers
  std::int64_t low = 0;  // Integer: the stored range (value × 10^scale)
  std::int64_t high = 0;
  bool notNull = false;
  bool hasDefault = false;
  bool padSpace = true;               // trailing blanks do not count when comparing
  bool caseInsensitive = false;       // letter case does not count either
  std::vector<std::string> admitted;  // CHECK (VALUE IN (...)) of its domain; empty: no such check
};

struct RuleKey {
  std::string name;  // the constraint (or unique index)
  bool primary = false;
  std::vector<std::string> columns;
};

struct RuleForeignKey {
  std::string name;
  std::vector<std::string> columns;
  std::string parentTable;
  std::string parentKey;  // the name of the parent's RuleKey the columns refer to
};

struct RuleTable {
  std::map<std::string, RuleColumn> columns;
  std::vector<RuleKey> keys;
  std::vector<RuleForeignKey> foreignKeys;
  bool fillsOnInsert = false;               // a BEFORE trigger may give values the row leaves unset
  std::vector<std::string> notNullColumns;  // the columns with notNull, in name order
};

struct KaltroRules {
  std::map<std::string, RuleTable> tables;
  std::int32_t archiveVersion = 0;  // MVER00.VERSIONE_ARCHIVI, for the import's version gates

  const RuleTable* table(const std::string& name) const;
};

// Reads the rules through a transaction of an attached database (nothing is written).
KaltroRules readKaltroRules(fbclient::Database& database, fbclient::Transaction& transaction);

// The key text the engine compares for a value of the column: numbers in decimal,
// texts without trailing blanks (pad-space collations) and folded to lower case
// (case-insensitive ones). nullopt for NULL (a key with a NULL is never a duplicate).
std::optional<std::string> keyText(const RuleColumn& column, const ComparedValue& value);

// The characters of a UTF-8 text.
std::size_t characterCount(const std::string& text);

}  // namespace migration_check
