/*
 * Compares each record of an export file with Kaltro's table rules. RuleVisitor turns a scanned
 * record into the row the import would write, then weighs it: empty required fields, text length,
 * integer range, admitted values, foreign keys against rows already accepted, and primary and
 * unique keys. Key hashes are kept per table and key name in two sets, accepted and refused, so a
 * later child can be told whether its parent was refused or never seen, and a duplicate is caught
 * against the accepted rows. Most findings go straight into findings. Duplicates wait in pending
 * because they name the earlier record's key, which is read back after the scan by a second pass
 * over each affected section.
 */
#include "migration_check/check/kaltro_rule_findings.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "exportfile/import_rules.h"
#include "migration_check/check/export_scan.h"
#include "migration_check/common/imported_row.h"
#include "migration_check/check/key_set.h"

namespace migration_check {

namespace {

// A record as read from the export file, in the form the import's row is built from: each
// line as the text (a memo as its joined lines) that the reader handed over. The rules
// applied to such a text value are the reader's own, so the row is the one the import
// writes from this very file.
ArchiveRecord asArchiveRecord(const ScannedRecord& scanned, std::vector<exportfile::LegacyValue>& values) {
  // The vector is reused from record to record, so it is cleared first. The returned record points
  // into it and stays valid only until the next call.
  values.clear();
  const auto& lines = scanned.section->lines;
  for (std::size_t i = 0; i < scanned.lines.size(); ++i) {
    // A line beyond the catalogue's count is treated as plain text.
    const bool memo = i < lines.size() && lines[i].writeAs == exportfile::catalogue::WriteAs::Memo;
    values.push_back(exportfile::LegacyValue::ofText(memo ? exportfile::LegacyType::Memo : exportfile::LegacyType::Text,
                                                     scanned.lines[i]));
  }
  ArchiveRecord record;
  record.section = scanned.section;
  record.number = scanned.number;
  record.values = &values;
  return record;
}

using exportfile::catalogue::LineRole;
using exportfile::catalogue::SectionHook;
using exportfile::catalogue::SectionSpec;

constexpr std::size_t kShownCharacters = 60;

// The record as the user knows it: its key line(s), or for a section without one its
// first values.
std::string RecordKey(const ScannedRecord& record) {
  // A section counts as keyed if any of its lines is a key line. Otherwise the first three values
  // are added, for example "record 4 (ABC/12/x)".
  bool keyed = false;
  for (const auto& line : record.section->lines) keyed = keyed || line.key;
  if (keyed) return record.key();
  std::string values;
  for (std::size_t l = 0; l < record.lines.size() && l < 3; ++l) values += (l ? "/" : "") + record.lines[l];
  return record.key() + " (" + values + ")";
}

// Counts UTF-8 characters: a byte whose top two bits are not 10 begins a character. The loop stops
// at the byte that begins the 61st character, so a 61-character text becomes its first 60
// characters plus "…".
std::string Shown(const std::string& text) {
  if (characterCount(text) <= kShownCharacters) return text;
  std::size_t at = 0;
  for (std::size_t chars = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && chars++ == kShownCharacters) break;
  }
  return text.substr(0, at) + "…";
}

ComparedValue::Kind KindOf(const RuleColumn& column) {
  switch (column.type) {
    case RuleColumn::Type::Integer:
      // An integer column with a scale stores a fixed-point number; for example, scale 2 makes it
      // a Number kind.
      return column.scale == 0 ? ComparedValue::Kind::Integer : ComparedValue::Kind::Number;
    case RuleColumn::Type::Float: return ComparedValue::Kind::Number;
    case RuleColumn::Type::Date: return ComparedValue::Kind::Date;
    default: return ComparedValue::Kind::Text;
  }
}

// Null gives "", text and dates pass through unchanged, and numbers are converted with
// asTargetKind.
std::string ValueText(const ComparedValue& value) {
  switch (value.kind) {
    case ComparedValue::Kind::Null: return "";
    case ComparedValue::Kind::Text:
    case ComparedValue::Kind::Date: return value.text;
    default: return asTargetKind(value, ComparedValue::Kind::Text).text;
  }
}

std::string TrimmedRight(std::string text) {
  const std::size_t end = text.find_last_not_of(' ');
  // A text of only blanks has no non-blank character and becomes empty.
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

// The field as the user meets it in Dunvex, with Kaltro's column.
std::string FieldName(const SectionSpec& section, const std::string& column) {
  // Takes the first line that writes the column as its target or second column and has an archive
  // field. For example, CODICE written from "Codice" gives "Codice (in Kaltro CODICE)"; a matching
  // name is given alone.
  for (const auto& line : section.lines) {
    if ((line.targetColumn == column || line.secondColumn == column) && !line.archiveField.empty())
      return line.archiveField == column ? column : line.archiveField + " (in Kaltro " + column + ")";
  }
  return column;
}

std::string JoinedColumns(const std::vector<std::string>& columns) {
  std::string text;
  for (const std::string& column : columns) text += (text.empty() ? "" : ", ") + column;
  return text;
}

// The article sections whose rows the export joins to the items by code.
bool JoinsItemsByCode(const SectionSpec& section) {
  return section.name == "GiornaleMagazzino" || section.name == "LinkMagazzinoFornitori";
}

// Dunvex compares texts without regard to letter case, trailing blanks included.
std::uint64_t DunvexCodeHash(const std::string& code) {
  // A throwaway column rule, case-insensitive and without padSpace, so the hash follows Dunvex's
  // comparison of codes rather than any Kaltro column. dunvexCodes_ and twins_ are keyed by this
  // hash.
  RuleColumn caseless;
  caseless.type = RuleColumn::Type::Text;
  caseless.padSpace = false;
  caseless.caseInsensitive = true;
  return hashText(*keyText(caseless, ComparedValue::ofText(code)));
}

class RuleVisitor : public SectionVisitor {
 public:
  RuleVisitor(const KaltroRules& rules, CompanyFindings& findings, RuleScan& scan, bool departmentFromLocation)
      : rules_(rules), findings_(findings), scan_(scan) {
    // The header's department flag and the rules' archive version feed importedRow, so the row
    // matches what the import would build.
    settings_.departmentFromLocation = departmentFromLocation;
    settings_.archiveVersion = rules.archiveVersion;
  }

  void beginSection(const SectionSpec& section, std::int32_t) override {
    // fiscalYears_ becomes true only once a record of the fiscal-year section has been seen; the
    // extra description row of PianoConti depends on it.
    if (section.hook == SectionHook::EserciziContabili) fiscalYears_ = false;
  }

  void record(const ScannedRecord& record) override {
    const SectionSpec& section = *record.section;
    // Agent links update customers already written; the counters are rebuilt.
    if (section.targetTable.empty() || section.hook == SectionHook::LinkAgentiCliFor) return;
    if (section.hook == SectionHook::EserciziContabili) fiscalYears_ = true;
    // No row means the import writes nothing for this record, so no rule applies to it.
    const std::optional<ImportedRow> row = importedRow(asArchiveRecord(record, values_), settings_);
    if (!row) return;
    weigh(record, section.targetTable, *row, section.editsSingleRow);
    if (section.hook == SectionHook::PianoConti && fiscalYears_) {
      // One description row per fiscal year, alike but for the year: weighed once.
      const ImportedRow description = {
          {"ID_CONTO", ComparedValue::ofText(record.lineWithRole(LineRole::AccountId))},
          {"DESCRIZIONE", ComparedValue::ofText(record.lineWithRole(LineRole::AccountDescription))}};
      // Falls back to the fixed description table when the section names no second table.
      weigh(record, section.secondTable.empty() ? "PIANO_CONTI_DESCRIZIONE" : section.secondTable, description, false);
    }
  }

  // Duplicates name the record that holds the key first: its key is read back at the end.
  struct Pending {
    FindingKind kind;
    Finding finding;
    std::string section;
    // Number of the record that already holds the key, resolved to its key text after the scan.
    std::int32_t earlier;
    std::string prefix;  // the requirement's text before the earlier record's key
    std::string suffix;  // and after it
  };
  // Filled during the scan and consumed by findKaltroRuleProblems once the whole file has been
  // read.
  std::vector<Pending> pending;

  // The memory held by the code set and every accepted and refused key set, reported as
  // RuleScan::keyBytes.
  std::size_t keyBytes() const {
    std::size_t bytes = dunvexCodes_.bytes();
    for (const auto& [table, keys] : keys_)
      for (const auto& [name, state] : keys) bytes += state.accepted.bytes() + state.refused.bytes();
    return bytes;
  }

 private:
  struct KeyState {
    KeySet accepted;  // the keys of rows Kaltro takes
    KeySet refused;   // the keys of rows it refuses for another reason
  };

  // Every finding also marks its record as refused in the scan result.
  void add(FindingKind kind, const ScannedRecord& record, Finding finding) {
    findings_.add(kind, std::move(finding));
    scan_.refusedRecords.insert({record.section->name, record.number});
  }

  // The key of a row for one of the table's keys: nullopt when a column is NULL or left
  // to the engine (a trigger's value).
  std::optional<std::uint64_t> keyOf(const RuleTable& table, const std::vector<std::string>& columns,
                                     const std::vector<std::string>& valueColumns, const ImportedRow& row) {
    // columns are the rule table's key columns; valueColumns are the row's columns holding the
    // values, which differ for a foreign key. A single integer column is keyed by its value
    // itself. Anything else is a hash of the parts' key texts, each followed by '\x1f', so
    // ("AB","C") and ("A","BC") differ.
    if (columns.size() == 1) {
      const auto column = table.columns.find(columns.front());
      const ComparedValue* value = findColumn(row, valueColumns.front());
      if (column == table.columns.end() || value == nullptr) return std::nullopt;
      const ComparedValue converted = asTargetKind(*value, KindOf(column->second));
      // A value that does not convert to Integer falls through to the text path below.
      if (converted.kind == ComparedValue::Kind::Integer) return static_cast<std::uint64_t>(converted.integer);
    }
    std::string text;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const auto column = table.columns.find(columns[i]);
      const ComparedValue* value = findColumn(row, valueColumns[i]);
      if (column == table.columns.end() || value == nullptr) return std::nullopt;
      const std::optional<std::string> part = keyText(column->second, asTargetKind(*value, KindOf(column->second)));
      // A part with no key text, such as a NULL, means the row has no value for this key.
      if (!part) return std::nullopt;
      text += *part;
      text += '\x1f';
    }
    return hashText(text);
  }

  void weigh(const ScannedRecord& record, const std::string& tableName, const ImportedRow& row, bool editInPlace) {
    const RuleTable* table = rules_.table(tableName);
    if (table == nullptr) return;
    const SectionSpec& section = *record.section;
    // The record's key text, made only for a record that is named.
    std::optional<std::string> keyHeld;
    // The record key is built at most once, and only when a finding needs it.
    const auto keyOfRecord = [&]() -> const std::string& {
      if (!keyHeld) keyHeld = RecordKey(record);
      return *keyHeld;
    };
    bool refused = false;

    for (const std::string& name : table->notNullColumns) {
      const RuleColumn& column = table->columns.at(name);
      const ComparedValue* value = findColumn(row, name);
      if (value != nullptr && value->kind != ComparedValue::Kind::Null) continue;
      // The engine fills only a column missing from the row, not one present as Null, and only
      // when the column has a default, the table fills on insert, or the row edits an existing
      // one.
      const bool engineFills = value == nullptr && (column.hasDefault || table->fillsOnInsert || editInPlace);
      if (engineFills) continue;
      add(FindingKind::KaltroNotNull, record,
          {section.name, keyOfRecord(), "", FieldName(section, name), "Kaltro non accetta un campo vuoto"});
      refused = true;
    }
    for (const auto& [name, held] : row) {
      const auto rule = table->columns.find(name);
      // Row columns unknown to Kaltro's table are not checked.
      if (rule == table->columns.end()) continue;
      const RuleColumn& column = rule->second;
      const ComparedValue* value = &held;
      if (value->kind == ComparedValue::Kind::Null) continue;
      // Most values are texts already: only other kinds are turned into text, and only
      // where a text is measured or named.
      const bool plainText = value->kind == ComparedValue::Kind::Text || value->kind == ComparedValue::Kind::Date;
      const auto textOf = [value, plainText]() { return plainText ? value->text : ValueText(*value); };
      if (column.type == RuleColumn::Type::Text && column.charLength > 0) {
        const std::size_t length = plainText ? characterCount(value->text) : characterCount(textOf());
        if (length > static_cast<std::size_t>(column.charLength)) {
          add(FindingKind::KaltroTooLong, record,
              {section.name, keyOfRecord(), Shown(textOf()), FieldName(section, name),
               "Kaltro accetta al massimo " + std::to_string(column.charLength) + " caratteri, il testo ne ha " +
                   std::to_string(length)});
          refused = true;
        }
      } else if (column.type == RuleColumn::Type::Integer && value->kind != ComparedValue::Kind::Text) {
        // Range bounds are stored scaled. For example, with scale 2, 12.34 becomes 1234 before
        // being compared with low and high.
        const double unit = column.scale == 0 ? 1.0 : std::pow(10.0, column.scale);
        const bool whole = value->kind == ComparedValue::Kind::Integer;
        bool inRange;
        if (whole && column.scale == 0) {
          inRange = value->integer >= column.low && value->integer <= column.high;
        } else {
          // A non-finite product counts as out of range.
          const double scaled = std::nearbyint((whole ? static_cast<double>(value->integer) : value->number) * unit);
          inRange = std::isfinite(scaled) && scaled >= static_cast<double>(column.low) &&
                    scaled <= static_cast<double>(column.high);
        }
        if (!inRange) {
          char range[96];
          // Bounds are shown unscaled with scale decimals; for example, high 99999 at scale 2
          // prints 999.99.
          std::snprintf(range, sizeof range, "Kaltro accetta numeri da %.*f a %.*f", column.scale,
                        static_cast<double>(column.low) / unit, column.scale, static_cast<double>(column.high) / unit);
          add(FindingKind::KaltroOutOfRange, record,
              {section.name, keyOfRecord(), textOf(), FieldName(section, name), range});
          refused = true;
        }
      }
      if (!column.admitted.empty()) {
        const std::string text = textOf();
        // With padSpace, trailing blanks are trimmed on both sides, so the value "S" matches the
        // admitted value "S ".
        const std::string compared = column.padSpace ? TrimmedRight(text) : text;
        bool admitted = false;
        for (const std::string& allowed : column.admitted)
          admitted = admitted || (column.padSpace ? TrimmedRight(allowed) : allowed) == compared;
        if (!admitted) {
          std::string list;
          // Lists every admitted value in quotes, for example "S", "N".
          for (const std::string& allowed : column.admitted) list += (list.empty() ? "\"" : ", \"") + allowed + "\"";
          add(FindingKind::KaltroCheckFailed, record,
              {section.name, keyOfRecord(), text, FieldName(section, name), "Kaltro ammette solo " + list});
          refused = true;
        }
      }
    }

    // Foreign keys: the parent must be among the rows already accepted.
    bool childOfRefused = false;
    // A key is checked only when the parent table and key are known, the column counts match and
    // every child value has a key. A parent among the accepted rows passes. A parent among the
    // refused rows makes this row a consequence; otherwise the parent is reported as missing.
    for (const RuleForeignKey& foreign : table->foreignKeys) {
      const RuleTable* parent = rules_.table(foreign.parentTable);
      if (parent == nullptr) continue;
      const RuleKey* parentKey = nullptr;
      for (const RuleKey& k : parent->keys)
        if (k.name == foreign.parentKey) parentKey = &k;
      if (parentKey == nullptr || parentKey->columns.size() != foreign.columns.size()) continue;
      const std::optional<std::uint64_t> wanted = keyOf(*parent, parentKey->columns, foreign.columns, row);
      if (!wanted) continue;
      // Entries are made on first use, so an unseen parent table has empty sets and its rows count
      // as missing.
      KeyState& parentState = keys_[foreign.parentTable][parentKey->name];
      if (parentState.accepted.find(*wanted) != 0) continue;
      std::string values;
      for (const std::string& column : foreign.columns) {
        const ComparedValue* value = findColumn(row, column);
        values += (values.empty() ? "" : "/") + (value ? ValueText(*value) : std::string());
      }
      const std::string parentName = foreign.parentTable + " (" + JoinedColumns(parentKey->columns) + ")";
      if (parentState.refused.find(*wanted) != 0) {
        add(FindingKind::KaltroConsequence, record,
            {section.name, keyOfRecord(), values, FieldName(section, foreign.columns.front()),
             "la sua riga principale in " + parentName + " è rifiutata (vedi sopra)"});
        childOfRefused = true;
      } else {
        add(FindingKind::KaltroParentMissing, record,
            {section.name, keyOfRecord(), values, FieldName(section, foreign.columns.front()),
             "Kaltro vuole che esista la riga principale in " + parentName + " con questo valore"});
      }
      refused = true;
    }
    (void)childOfRefused;

    // Rows that edit an existing row add no code or key of their own.
    if (editInPlace) return;
    // Item codes Dunvex takes as one: noted here, blamed when their copies turn up.
    if (section.name == "Magazzino") {
      // The code comes from the line that writes CODICE, or from the first line if none does.
      const std::string& code = [&]() -> const std::string& {
        for (std::size_t l = 0; l < section.lines.size(); ++l)
          if (section.lines[l].targetColumn == "CODICE") return record.lines[l];
        return record.lines.front();
      }();
      const std::uint64_t hash = DunvexCodeHash(code);
      // A nonzero result is the number of the first item with the same caseless code. For example,
      // "ab" in record 3 and "AB" in record 9 store the twin {9, 3, "AB"}.
      if (const std::uint32_t earlier = dunvexCodes_.insert(hash, record.number)) {
        twins_[hash].push_back({record.number, earlier, code, false});
      }
    }

    // Primary and unique keys.
    for (const RuleKey& ruleKey : table->keys) {
      const std::optional<std::uint64_t> value = keyOf(*table, ruleKey.columns, ruleKey.columns, row);
      if (!value) continue;
      KeyState& state = keys_[tableName][ruleKey.name];
      if (refused) {
        // A refused row's key is kept only when no accepted row holds it, so a child's parent is
        // looked up among accepted rows first.
        if (state.accepted.find(*value) == 0) state.refused.insert(*value, record.number);
        continue;
      }
      // A zero result means the key was new; otherwise it is the number of the accepted record
      // that holds it.
      const std::uint32_t earlier = state.accepted.insert(*value, record.number);
      if (earlier == 0) continue;
      std::string values;
      for (const std::string& column : ruleKey.columns) {
        const ComparedValue* v = findColumn(row, column);
        values += (values.empty() ? "" : "/") + (v ? ValueText(*v) : std::string());
      }
      const std::string fields = FieldName(section, ruleKey.columns.front());
      // In a section joined to items by code, a duplicate key traced to twin items is blamed on
      // the items and not reported as a duplicate.
      if (JoinsItemsByCode(section) && blameTwins(record, row)) {
        Finding finding{section.name, keyOfRecord(), values, fields,
                        "l'estrazione scrive la riga una volta per ciascun articolo con lo stesso codice per Dunvex "
                        "(vedi sopra)"};
        add(FindingKind::KaltroConsequence, record, finding);
        continue;
      }
      // If any key column ignores letter case, the longer wording of the suffix is chosen.
      bool caseless = false;
      for (const std::string& column : ruleKey.columns) {
        const auto c = table->columns.find(column);
        caseless = caseless || (c != table->columns.end() && c->second.caseInsensitive);
      }
      // Marked here directly because pending findings do not pass through add.
      scan_.refusedRecords.insert({section.name, record.number});
      pending.push_back({FindingKind::KaltroKeyDuplicate,
                         {section.name, keyOfRecord(), values, fields, ""},
                         section.name,
                         static_cast<std::int32_t>(earlier),
                         "Kaltro lo considera uguale a quello del record ",
                         caseless ? " (per Kaltro non contano gli spazi finali né maiuscole e minuscole)"
                                  : " (per Kaltro gli spazi finali non contano)"});
    }
  }

  // A copy of a row joined to an item whose code Dunvex shares with another item: the
  // items are the fault. Lists them once; true when the row is such a copy.
  bool blameTwins(const ScannedRecord& record, const ImportedRow& row) {
    // Each twin is listed only once through its listed flag. The result is true even when all
    // twins were already listed, so later copies still become consequences.
    const ComparedValue* code = findColumn(row, "CODICE");
    if (code == nullptr) return false;
    const auto twins = twins_.find(DunvexCodeHash(ValueText(*code)));
    if (twins == twins_.end()) return false;
    for (Twin& twin : twins->second) {
      if (twin.listed) continue;
      twin.listed = true;
      scan_.refusedRecords.insert({"Magazzino", twin.record});
      pending.push_back({FindingKind::KaltroCaseTwins,
                         {"Magazzino", twin.code, twin.code, "codice", ""},
                         "Magazzino",
                         static_cast<std::int32_t>(twin.earlier),
                         "Dunvex lo considera uguale al codice del record ",
                         ""});
    }
    (void)record;
    return true;
  }

  // record is the later item, earlier the first item with the same code, and listed marks a twin
  // already put in pending.
  struct Twin {
    std::int32_t record;
    std::uint32_t earlier;
    std::string code;
    bool listed;
  };

  const KaltroRules& rules_;
  CompanyFindings& findings_;
  RuleScan& scan_;
  ImportSettings settings_;
  std::vector<exportfile::LegacyValue> values_;  // the record at hand, as asArchiveRecord lays it out
  bool fiscalYears_ = false;
  // Maps a table name to its key names and their states, built up in file order.
  std::map<std::string, std::map<std::string, KeyState>> keys_;
  KeySet dunvexCodes_;
  std::map<std::uint64_t, std::vector<Twin>> twins_;
};

class KeyCollector : public SectionVisitor {
 public:
  explicit KeyCollector(const std::set<std::int32_t>& numbers) : numbers_(numbers) {}
  // Collects only the requested numbers; the whole section is still read.
  void record(const ScannedRecord& record) override {
    if (numbers_.count(record.number) != 0) keys[record.number] = RecordKey(record);
  }
  std::map<std::int32_t, std::string> keys;

 private:
  const std::set<std::int32_t>& numbers_;
};

}  // namespace

std::map<std::int32_t, std::string> keysOfRecords(const std::string& exportPath, const std::string& section,
                                                  const std::set<std::int32_t>& numbers) {
  KeyCollector collector(numbers);
  // An empty set reads nothing and returns an empty map.
  if (!numbers.empty()) scanExportSection(exportPath, section, collector);
  return collector.keys;
}

RuleScan findKaltroRuleProblems(const exportfile::ExportSource& source, const KaltroRules& rules, CompanyFindings& findings,
                                SectionVisitor* alongside) {
  RuleScan scan;
  // The header is read separately first, because the visitor needs the department flag before any
  // record.
  RuleVisitor visitor(rules, findings, scan, readExportHeader(source).departmentFromLocation);
  if (alongside != nullptr) {
    // The caller's visitor comes first, so it sees each record before the rule visitor does.
    BothVisitors both(*alongside, visitor);
    scanExportFile(source, both);
  } else {
    scanExportFile(source, visitor);
  }
  scan.keyBytes = visitor.keyBytes();
  // The records the duplicates repeat, read back by number: a section at a time, from
  // the complete file.
  std::map<std::string, std::set<std::int32_t>> wanted;
  for (const auto& p : visitor.pending) wanted[p.section].insert(p.earlier);
  std::map<std::string, std::map<std::int32_t, std::string>> keys;
  // Each section with duplicates is read once more from source.path, whatever the number of
  // records wanted from it.
  for (const auto& [section, numbers] : wanted) keys[section] = keysOfRecords(source.path, section, numbers);
  for (auto& p : visitor.pending) {
    const auto& sectionKeys = keys[p.section];
    const auto found = sectionKeys.find(p.earlier);
    // For example: prefix + "con chiave \"A12\"" + " (per Kaltro gli spazi finali non contano)".
    // If the record was not found, its number is shown instead.
    p.finding.requirement =
        p.prefix + (found == sectionKeys.end() ? std::to_string(p.earlier) : "con chiave \"" + found->second + "\"") +
        p.suffix;
    // These findings are added only after the scan, once every direct finding has been added.
    findings.add(p.kind, std::move(p.finding));
  }
  return scan;
}

}  // namespace migration_check
