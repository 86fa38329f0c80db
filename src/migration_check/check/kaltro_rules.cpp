/*
 * Reads a Firebird database's table rules from its system tables into KaltroRules, and turns
 * values into the text the engine compares in keys. readKaltroRules runs five queries in turn on
 * the caller's transaction: columns (type, range, length, nullability, collation, domain CHECK),
 * unique keys, foreign keys, tables with active BEFORE triggers, then the archive version. The
 * trigger step only marks tables the column step already created, and the notNull lists are built
 * once all columns are in. keyText and characterCount serve the checks that weigh export rows
 * against these rules.
 */
#include "migration_check/check/kaltro_rules.h"

#include <cctype>
#include <cstdio>

#include "fbclient/statement.h"
#include "fbclient/transaction.h"

namespace migration_check {

namespace {

// RDB$FIELDS.RDB$FIELD_TYPE codes.
constexpr int kSmallint = 7, kInteger = 8, kFloat = 10, kDate = 12, kTime = 13, kChar = 14, kLargeint = 16,
              kDouble = 27, kTimestamp = 35, kVarchar = 37, kBlob = 261;
// RDB$COLLATIONS.RDB$COLLATION_ATTRIBUTES bits.
constexpr int kPadSpace = 1, kCaseInsensitive = 2;

// Strips blanks, tabs and line breaks from both ends; an all-blank text returns early as empty, so
// npos never reaches substr.
std::string Trimmed(const std::string& text) {
  const std::size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// The literals of "CHECK (VALUE IN ('a', 'b'))", the only CHECK form evaluated here;
// any other source gives an empty list (the check is then left to the engine).
std::vector<std::string> AdmittedValues(const std::string& source) {
  // at is the cursor both lambdas share; each successful word moves it past the matched token, and
  // a failed one leaves it where the blanks ended.
  std::size_t at = 0;
  auto skipBlanks = [&] {
    while (at < source.size() && std::isspace(static_cast<unsigned char>(source[at]))) ++at;
  };
  // Compares the upper-cased source characters at the cursor with expected, so expected must be
  // written in capitals; a source that ends before expected does fails the match.
  auto word = [&](const char* expected) {
    skipBlanks();
    std::size_t i = 0;
    for (; expected[i] && at + i < source.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(source[at + i])) != expected[i]) return false;
    if (expected[i]) return false;
    at += i;
    return true;
  };
  std::vector<std::string> values;
  // For "CHECK (VALUE IN ('A', 'It''s'))" the five words consume up to the inner parenthesis, the
  // loop reads 'A' and 'It''s' (a doubled quote stands for one quote), and the result is {"A",
  // "It's"}.
  if (!word("CHECK") || !word("(") || !word("VALUE") || !word("IN") || !word("(")) return {};
  for (;;) {
    skipBlanks();
    // Each item must be a quoted literal; a number, a name or an unterminated quote abandons the
    // whole list, leaving the check to the engine.
    if (at >= source.size() || source[at] != '\'') return {};
    std::string literal;
    for (++at;; ++at) {
      if (at >= source.size()) return {};
      if (source[at] == '\'') {
        if (at + 1 < source.size() && source[at + 1] == '\'') {
          literal += '\'';
          ++at;
          continue;
        }
        ++at;
        break;
      }
      literal += source[at];
    }
    values.push_back(literal);
    if (word(",")) continue;
    // After the last literal both parentheses must close; any other token, or any text left after
    // them, yields an empty list.
    if (word(")") && word(")")) break;
    return {};
  }
  skipBlanks();
  return at == source.size() ? values : std::vector<std::string>{};
}

// Lower case for the letters a case-insensitive collation folds: ASCII, Latin-1, Greek
// and Cyrillic capitals (what Windows-1252 texts can hold, and more).
std::string FoldedCase(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Walks UTF-8 by lead byte: ASCII goes through tolower, a byte of 0xC0 or more starts a 2-, 3-
  // or 4-byte sequence clipped at the text's end, and any other byte is taken alone.
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += static_cast<char>(std::tolower(c));
      ++i;
      continue;
    }
    std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (i + length > text.size()) length = text.size() - i;
    char32_t cp = length == 1 ? c : c & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    char32_t folded = cp;
    // Capitals fold by a fixed offset: À (U+00C0) becomes à (U+00E0) and Д (U+0414) becomes д
    // (U+0434), both +32, while Ё (U+0401) becomes ё (U+0451), +80; × (U+00D7) stays as it is.
    if ((cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) || (cp >= 0x391 && cp <= 0x3A9 && cp != 0x3A2) ||
        (cp >= 0x410 && cp <= 0x42F))
      folded = cp + 32;
    else if (cp >= 0x400 && cp <= 0x40F) folded = cp + 80;
    // Unchanged code points keep their original bytes; every folded one lies below U+0800, so two
    // bytes re-encode it.
    if (folded == cp) {
      out.append(text, i, length);
    } else if (folded < 0x800) {
      out += static_cast<char>(0xC0 | (folded >> 6));
      out += static_cast<char>(0x80 | (folded & 0x3F));
    }
    i += length;
  }
  return out;
}

}  // namespace

// The pointer stays valid while this KaltroRules lives and its map gains no entries; nullptr when
// the table is unknown.
const RuleTable* KaltroRules::table(const std::string& name) const {
  const auto found = tables.find(name);
  return found == tables.end() ? nullptr : &found->second;
}

KaltroRules readKaltroRules(fbclient::Database& database, fbclient::Transaction& transaction) {
  KaltroRules rules;
  {
    fbclient::Statement statement(database, transaction);
    statement.Execute(
        "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, COALESCE(F.RDB$FIELD_SCALE, 0), "
        "COALESCE(F.RDB$CHARACTER_LENGTH, 0), COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0), "
        "CASE WHEN RF.RDB$DEFAULT_SOURCE IS NOT NULL OR F.RDB$DEFAULT_SOURCE IS NOT NULL THEN 1 ELSE 0 END, "
        "COALESCE(CO.RDB$COLLATION_ATTRIBUTES, 1), CAST(F.RDB$VALIDATION_SOURCE AS VARCHAR(4000)) "
        "FROM RDB$RELATION_FIELDS RF "
        "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "LEFT JOIN RDB$COLLATIONS CO ON CO.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
        "AND CO.RDB$COLLATION_ID = COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0) "
        "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL");
    while (statement.Fetch()) {
      RuleColumn column;
      const int type = statement.GetInt(3);
      // The engine stores scale as a negative number, so negating it gives the digits after the
      // point: NUMERIC(9,2) stored as INTEGER gets scale 2, and low/high stay the stored integer's
      // range, so 12.34 is weighed as 1234.
      column.scale = -statement.GetInt(4);
      switch (type) {
        case kSmallint:
          column.type = RuleColumn::Type::Integer;
          column.low = -32768;
          column.high = 32767;
          break;
        case kInteger:
          column.type = RuleColumn::Type::Integer;
          column.low = INT32_MIN;
          column.high = INT32_MAX;
          break;
        case kLargeint:
          column.type = RuleColumn::Type::Integer;
          column.low = INT64_MIN;
          column.high = INT64_MAX;
          break;
        case kFloat:
        case kDouble: column.type = RuleColumn::Type::Float; break;
        case kDate:
        case kTime:
        case kTimestamp: column.type = RuleColumn::Type::Date; break;
        case kChar:
        case kVarchar: column.type = RuleColumn::Type::Text; break;
        case kBlob: column.type = RuleColumn::Type::Blob; break;
        default: column.type = RuleColumn::Type::Other; break;
      }
      // Scale is kept only for integer columns; every other type carries 0.
      if (column.type != RuleColumn::Type::Integer) column.scale = 0;
      column.charLength = statement.GetInt(5);
      column.notNull = statement.GetInt(6) != 0;
      column.hasDefault = statement.GetInt(7) != 0;
      // When no collation row matches, the query gives 1, so the column compares with pad space
      // and with letter case.
      const int attributes = statement.GetInt(8);
      column.padSpace = (attributes & kPadSpace) != 0;
      column.caseInsensitive = (attributes & kCaseInsensitive) != 0;
      // Only the domain's validation source is read; a CHECK not of the IN-list form leaves
      // admitted empty.
      if (!statement.IsNull(9)) column.admitted = AdmittedValues(Trimmed(statement.GetString(9)));
      // tables[] creates a RuleTable the first time a table name appears, and each column lands in
      // it by name.
      rules.tables[statement.GetString(1)].columns[statement.GetString(2)] = std::move(column);
    }
    statement.Close();
  }
  {
    // Primary keys, unique constraints and unique indexes, their columns in order.
    fbclient::Statement statement(database, transaction);
    statement.Execute(
        "SELECT TRIM(I.RDB$RELATION_NAME), TRIM(COALESCE(RC.RDB$CONSTRAINT_NAME, I.RDB$INDEX_NAME)), "
        "CASE WHEN RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' THEN 1 ELSE 0 END, TRIM(S.RDB$FIELD_NAME) "
        "FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
        "LEFT JOIN RDB$RELATION_CONSTRAINTS RC ON RC.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
        "AND RC.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE') "
        "WHERE I.RDB$UNIQUE_FLAG = 1 AND COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0 "
        "AND I.RDB$EXPRESSION_BLR IS NULL "
        "ORDER BY 1, 2, S.RDB$FIELD_POSITION");
    while (statement.Fetch()) {
      std::vector<RuleKey>& keys = rules.tables[statement.GetString(1)].keys;
      const std::string name = statement.GetString(2);
      // Rows come ordered by table, key name and field position, so a new name starts a new
      // RuleKey and the rows after it append its columns in order; a unique index without a
      // constraint keeps its index name and primary false.
      if (keys.empty() || keys.back().name != name) keys.push_back(RuleKey{name, statement.GetInt(3) != 0, {}});
      keys.back().columns.push_back(statement.GetString(4));
    }
    statement.Close();
  }
  {
    fbclient::Statement statement(database, transaction);
    statement.Execute(
        "SELECT TRIM(RC.RDB$RELATION_NAME), TRIM(RC.RDB$CONSTRAINT_NAME), TRIM(P.RDB$RELATION_NAME), "
        "TRIM(P.RDB$CONSTRAINT_NAME), TRIM(S.RDB$FIELD_NAME) "
        "FROM RDB$RELATION_CONSTRAINTS RC "
        "JOIN RDB$REF_CONSTRAINTS REF ON REF.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME "
        "JOIN RDB$RELATION_CONSTRAINTS P ON P.RDB$CONSTRAINT_NAME = REF.RDB$CONST_NAME_UQ "
        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
        "WHERE RC.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' "
        "ORDER BY 1, 2, S.RDB$FIELD_POSITION");
    while (statement.Fetch()) {
      // Grouped as the keys are; parentKey is the parent's primary or unique constraint name, the
      // same name its RuleKey got above.
      std::vector<RuleForeignKey>& keys = rules.tables[statement.GetString(1)].foreignKeys;
      const std::string name = statement.GetString(2);
      if (keys.empty() || keys.back().name != name)
        keys.push_back(RuleForeignKey{name, {}, statement.GetString(3), statement.GetString(4)});
      keys.back().columns.push_back(statement.GetString(5));
    }
    statement.Close();
  }
  {
    // BEFORE triggers (odd types) may fill what a row leaves unset: NOT NULL is then the
    // engine's to judge.
    fbclient::Statement statement(database, transaction);
    statement.Execute(
        "SELECT DISTINCT TRIM(RDB$RELATION_NAME) FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME IS NOT NULL "
        "AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND COALESCE(RDB$TRIGGER_INACTIVE, 0) = 0 "
        "AND MOD(RDB$TRIGGER_TYPE, 2) = 1 AND RDB$TRIGGER_TYPE < 8192");
    while (statement.Fetch()) {
      // find rather than [] so a trigger on a table with no columns read creates no empty
      // RuleTable.
      const auto table = rules.tables.find(statement.GetString(1));
      if (table != rules.tables.end()) table->second.fillsOnInsert = true;
    }
    statement.Close();
  }
  // Built after every column is read; walking the map gives the columns in name order.
  for (auto& [name, table] : rules.tables)
    for (const auto& [column, rule] : table.columns)
      if (rule.notNull) table.notNullColumns.push_back(column);
  {
    fbclient::Statement statement(database, transaction);
    statement.Execute("SELECT FIRST 1 VERSIONE_ARCHIVI FROM MVER00");
    // With no row or a NULL version, archiveVersion stays 0.
    if (statement.Fetch() && !statement.IsNull(1)) rules.archiveVersion = statement.GetInt(1);
    statement.Close();
  }
  return rules;
}

std::optional<std::string> keyText(const RuleColumn& column, const ComparedValue& value) {
  switch (value.kind) {
    case ComparedValue::Kind::Null: return std::nullopt;
    case ComparedValue::Kind::Integer: return std::to_string(value.integer);
    case ComparedValue::Kind::Number: {
      char text[40];
      // %.17g prints enough digits that two different doubles never give the same text, so equal
      // texts mean equal numbers.
      std::snprintf(text, sizeof text, "%.17g", value.number);
      return std::string(text);
    }
    case ComparedValue::Kind::Date: return value.text;
    case ComparedValue::Kind::Text: break;
  }
  std::string text = value.text;
  if (column.type == RuleColumn::Type::Integer) {
    // A text assigned to a number column compares as the number it converts to.
    return text;
  }
  // With pad space, trailing blanks are erased: "AB  " and "AB" give one key, and an all-blank
  // text becomes empty.
  if (column.padSpace) text.erase(text.find_last_not_of(' ') == std::string::npos ? 0 : text.find_last_not_of(' ') + 1);
  // Folding follows trimming, so "Abc " and "ABC" in a case-insensitive, pad-space column both
  // give "abc".
  if (column.caseInsensitive) text = FoldedCase(text);
  return text;
}

std::size_t characterCount(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

}  // namespace migration_check
