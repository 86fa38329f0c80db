/*
 * Counts each catalogue section's records on the open archive, using SQL built from the catalogue.
 * A CASE expression over the section's census rules puts every row of the source table under the
 * first rule that holds, or under 0 when none does. One GROUP BY pass counts these classes, and a
 * COUNT over the section's own query gives the records exported. For each rule that holds for some
 * rows, up to kCensusFirstKeys of them are read to name their keys and fill in the rule's reason.
 * The SectionCensus totals add up those reasons by rule stage, and censusLine and censusText turn
 * the counts into the Italian report lines.
 */
#include "extractor/core/record_census.h"

#include <exception>
#include <map>

#include "legacy_archive/archive.h"
#include "extractor/core/value_text.h"

namespace extractor {

namespace {

namespace catalogue = exportfile::catalogue;
using catalogue::LeftOutStage;

// The fields a reason text names ("{Field}"), in order of appearance.
std::vector<std::string> reasonFields(const std::string& reason) {
  std::vector<std::string> fields;
  // Scans from each '{' to the next '}': "il cliente {idCliFor} del {Data}" gives idCliFor, then
  // Data. A '{' with no closing '}' ends the scan.
  for (std::size_t open = reason.find('{'); open != std::string::npos; open = reason.find('{', open + 1)) {
    const std::size_t close = reason.find('}', open);
    if (close == std::string::npos) break;
    fields.push_back(reason.substr(open + 1, close - open - 1));
  }
  return fields;
}

std::string shown(const exportfile::LegacyValue& value) {
  // A null field is shown as "(vuoto)", both in keys and in reason texts.
  return value.isNull() ? std::string("(vuoto)") : displayText(value);
}

std::string reasonFor(const std::string& reason, legacy_archive::Snapshot& row) {
  std::string out;
  std::size_t at = 0;
  // Copies the text between placeholders and puts each named field's value in place of its
  // placeholder. With idCliFor 99999, "il cliente {idCliFor} non esiste più" becomes "il cliente
  // 99999 non esiste più". A '{' with no closing '}', and everything after it, is kept as written.
  for (std::size_t open = reason.find('{'); open != std::string::npos; open = reason.find('{', at)) {
    const std::size_t close = reason.find('}', open);
    if (close == std::string::npos) break;
    out += reason.substr(at, open - at);
    out += shown(row.field(reason.substr(open + 1, close - open - 1)));
    at = close + 1;
  }
  return out + reason.substr(at);
}

// 1 + the position of the first rule that holds for the row, 0 when none does.
std::string ruleExpression(const catalogue::SectionSpec& section) {
  // CASE takes the first WHEN that holds, so a row matching two rules is counted only under the
  // earlier one. Two rules give "CASE WHEN (c1) THEN 1 WHEN (c2) THEN 2 ELSE 0 END". The
  // expression is put into a query only when the section has rules.
  std::string expression = "CASE";
  for (std::size_t i = 0; i < section.census.rules.size(); ++i)
    expression += " WHEN (" + section.census.rules[i].condition + ") THEN " + std::to_string(i + 1);
  return expression + " ELSE 0 END";
}

long singleCount(legacy_archive::Archive& archive, const std::string& sql) {
  auto rows = archive.openQuery(sql);
  // An empty result counts as 0. The query must name its count column censusCount.
  const long count = rows->eof() ? 0 : static_cast<long>(rows->field("censusCount").integer);
  rows->close();
  return count;
}

void readFirstRecords(legacy_archive::Archive& archive, const catalogue::SectionSpec& section,
                      const std::string& expression, std::size_t ruleIndex, CensusReason& reason) {
  const catalogue::SectionCensus& census = section.census;
  std::string fields, order;
  // The key fields both select the rows and order them, so the records listed are those with the
  // lowest keys.
  for (const std::string& field : census.keyFields) {
    fields += (fields.empty() ? "" : ", ") + census.sourceTable + "." + field;
    order += (order.empty() ? "" : ", ") + census.sourceTable + "." + field;
  }
  for (const std::string& field : reasonFields(reason.rule->reason))
    fields += (fields.empty() ? "" : ", ") + census.sourceTable + "." + field;
  // With no key field and no reason field there is nothing to select, and describeReason then
  // prints the reason with its count alone.
  if (fields.empty()) return;
  // Filters on this rule's number in the same CASE, so only rows counted under this rule are
  // listed. Without key fields, the rows are ordered by the first selected column. At most
  // kCensusFirstKeys rows are read.
  auto rows = archive.openQuery("SELECT " + fields + " FROM " + census.sourceTable + " WHERE " + expression + " = " +
                                std::to_string(ruleIndex + 1) + " ORDER BY " + (order.empty() ? "1" : order) +
                                " LIMIT " + std::to_string(kCensusFirstKeys));
  for (; !rows->eof(); rows->moveNext()) {
    CensusReason::Named named;
    for (const std::string& field : census.keyFields)
      named.key += (named.key.empty() ? "" : "/") + shown(rows->field(field));
    named.reason = reasonFor(reason.rule->reason, *rows);
    reason.first.push_back(std::move(named));
  }
  rows->close();
}

void countSection(legacy_archive::Archive& archive, SectionCensus& counted) {
  const catalogue::SectionSpec& section = *counted.section;
  const catalogue::SectionCensus& census = section.census;
  const std::string expression = ruleExpression(section);

  // One pass over the table: its records, and how many each rule holds for.
  std::map<long, long> byRule;
  // With no rules every row falls in class 0, so a plain COUNT is enough.
  if (census.rules.empty()) {
    byRule[0] = singleCount(archive, "SELECT COUNT(*) AS censusCount FROM " + census.sourceTable);
  } else {
    // GROUP BY 1 groups on the CASE result, giving one row for each rule number that holds for
    // some record and one for 0.
    auto rows = archive.openQuery("SELECT " + expression + " AS censusRule, COUNT(*) AS censusCount FROM " +
                                  census.sourceTable + " GROUP BY 1");
    for (; !rows->eof(); rows->moveNext())
      byRule[static_cast<long>(rows->field("censusRule").integer)] +=
          static_cast<long>(rows->field("censusCount").integer);
    rows->close();
  }
  // inArchive adds up every class, class 0 included, so it equals the table's row count.
  for (const auto& [rule, records] : byRule) counted.inArchive += records;

  // Runs the section's own query as a subquery: its rows are the records the export reads.
  counted.exported = singleCount(archive, "SELECT COUNT(*) AS censusCount FROM (" + section.legacyQuery + ")");
  for (std::size_t i = 0; i < census.rules.size(); ++i) {
    const auto found = byRule.find(static_cast<long>(i + 1));
    // A rule that holds for no row gets no reason, so reasons stays in rule order with no empty
    // entries.
    if (found == byRule.end() || found->second == 0) continue;
    CensusReason reason;
    reason.rule = &census.rules[i];
    reason.records = found->second;
    // Rows of a Writer rule come out of the query but the writer drops them, so they are taken off
    // exported. Rows of a Query rule are already missing from the query, and Import and ValuesLost
    // rows stay in the file. For example: 505 rows, a Query rule for 501, a Writer rule for 1, and
    // a query returning 4 give exported 3, leftOut 502 and unexplained 0.
    if (reason.rule->stage == LeftOutStage::Writer) counted.exported -= reason.records;
    readFirstRecords(archive, section, expression, i, reason);
    counted.reasons.push_back(std::move(reason));
  }
}

// Adds up the records of the section's reasons whose rule passes the given stage test.
long recordsAt(const SectionCensus& section, bool (*holds)(const catalogue::LeftOutRule&)) {
  long records = 0;
  for (const CensusReason& reason : section.reasons) {
    if (holds(*reason.rule)) records += reason.records;
  }
  return records;
}

bool leavesOut(const catalogue::LeftOutRule& rule) {
  // Query and Writer rules both keep the record out of the file.
  return rule.stage == LeftOutStage::Query || rule.stage == LeftOutStage::Writer;
}
bool leavesOutByDesign(const catalogue::LeftOutRule& rule) { return leavesOut(rule) && rule.byDesign; }
bool dropsAtImport(const catalogue::LeftOutRule& rule) { return rule.stage == LeftOutStage::Import; }
bool losesValues(const catalogue::LeftOutRule& rule) { return rule.stage == LeftOutStage::ValuesLost; }

std::string records(long count, const char* one, const char* many) {
  // The singular form is used only for exactly 1; 0 takes the plural.
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "reason: key, key, e altri N", the reasons said of the first records grouped.
std::string describeReason(const CensusReason& reason) {
  // Groups the records read by their reason text, in order of first appearance, keeping the keys
  // of each text together.
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;
  for (const CensusReason::Named& named : reason.first) {
    auto group = groups.begin();
    while (group != groups.end() && group->first != named.reason) ++group;
    if (group == groups.end()) {
      groups.push_back({named.reason, {}});
      group = groups.end() - 1;
    }
    group->second.push_back(named.key);
  }
  std::string out;
  for (const auto& [text, keys] : groups) {
    if (!out.empty()) out += "; ";
    out += text + (reason.rule->byDesign ? " (per costruzione)" : "") + ": ";
    for (std::size_t i = 0; i < keys.size(); ++i) out += (i ? ", " : "") + keys[i];
  }
  // When no record was read (no key field and no reason field), the output is the rule's own text
  // and its count.
  if (groups.empty()) {
    // A section without key fields: the reason alone.
    out = reason.rule->reason + (reason.rule->byDesign ? " (per costruzione)" : "") + ": " +
          std::to_string(reason.records);
  } else if (reason.records > static_cast<long>(reason.first.size())) {
    // Counts the records beyond those listed: with 7 records and 5 read, this adds ", e altri 2".
    out += ", e altri " + std::to_string(reason.records - static_cast<long>(reason.first.size()));
  }
  return out;
}

}  // namespace

long SectionCensus::leftOut() const { return recordsAt(*this, leavesOut); }
long SectionCensus::leftOutByDesign() const { return recordsAt(*this, leavesOutByDesign); }
long SectionCensus::notImported() const { return recordsAt(*this, dropsAtImport); }
// A section that could not be counted reports no unexplained records. Otherwise a negative value
// means the query returned some records more than once.
long SectionCensus::unexplained() const { return error.empty() ? inArchive - exported - leftOut() : 0; }
bool SectionCensus::noteworthy() const { return !error.empty() || !reasons.empty() || unexplained() != 0; }

RecordCensus takeRecordCensus(legacy_archive::Archive& archive) {
  RecordCensus census;
  for (const catalogue::SectionSpec& section : catalogue::sections()) {
    SectionCensus counted;
    counted.section = &section;
    try {
      countSection(archive, counted);
    } catch (const std::exception& error) {
      // Starts the section over, so counts made before the failure do not appear beside the error.
      // Only std::exception is caught here.
      counted = SectionCensus();
      counted.section = &section;
      counted.error = error.what();
    }
    census.sections.push_back(std::move(counted));
  }
  return census;
}

std::string censusLine(const SectionCensus& section) {
  std::string line = section.section->name + ": ";
  // A section that could not be counted gets only its error text.
  if (!section.error.empty()) return line + "censimento non eseguito (" + section.error + ")";
  line += records(section.inArchive, "record", "record") + " nell'archivio, " +
          records(section.exported, "esportato", "esportati");
  const long leftOut = section.leftOut();
  const long byDesign = section.leftOutByDesign();
  if (leftOut > 0) {
    line += ", " + records(leftOut, "lasciato fuori", "lasciati fuori");
    // If every left-out record is by design, the suffix is added alone. If only some are, their
    // number goes in parentheses, e.g. ", 5 lasciati fuori (3 per costruzione)".
    if (byDesign == leftOut) line += " per costruzione";
    else if (byDesign > 0) line += " (" + std::to_string(byDesign) + " per costruzione)";
  }
  if (const long notImported = section.notImported())
    line += ", " + records(notImported, "non importato", "non importati") + " per costruzione";
  if (const long lost = recordsAt(section, losesValues))
    line += ", " + std::to_string(lost) + " con valori non importati";
  const long unexplained = section.unexplained();
  if (unexplained > 0)
    line += ", " + records(unexplained, "lasciato fuori", "lasciati fuori") + " per un motivo non riconosciuto";
  // A negative unexplained count is reported as records exported more than once.
  if (unexplained < 0) line += ", " + records(-unexplained, "esportato", "esportati") + " più di una volta";
  std::string reasons;
  for (const CensusReason& reason : section.reasons) reasons += (reasons.empty() ? "" : "; ") + describeReason(reason);
  if (!reasons.empty()) line += ": " + reasons;
  return line;
}

std::string censusText(const RecordCensus& census, const std::string& indent) {
  std::string out = "Censimento dei record (nell'archivio = esportati + lasciati fuori):\n";
  long inArchive = 0, exported = 0, leftOut = 0, byDesign = 0, notImported = 0, unexplained = 0;
  bool any = false;
  for (const SectionCensus& section : census.sections) {
    inArchive += section.inArchive;
    exported += section.exported;
    leftOut += section.leftOut();
    byDesign += section.leftOutByDesign();
    notImported += section.notImported();
    // Only positive unexplained counts enter the total, so records doubled in one section do not
    // hide records missing in another.
    unexplained += section.unexplained() > 0 ? section.unexplained() : 0;
    if (!section.noteworthy()) continue;
    any = true;
    // The totals take in every section, but only noteworthy sections get a line of their own.
    out += indent + censusLine(section) + "\n";
  }
  // When no section is noteworthy, a single line says so before the totals.
  if (!any) out += indent + "nessun record lasciato fuori\n";
  out += indent + "Totale delle sezioni: " + std::to_string(inArchive) + " record nell'archivio, " +
         std::to_string(exported) + " esportati, " + std::to_string(leftOut) + " lasciati fuori (" +
         std::to_string(byDesign) + " per costruzione), " + std::to_string(notImported) +
         " non importati per costruzione";
  if (unexplained > 0) out += ", " + std::to_string(unexplained) + " lasciati fuori per un motivo non riconosciuto";
  return out + "\n";
}

}  // namespace extractor
