#include "migration_check/check/record_findings.h"

#include <map>
#include <set>
#include <utility>

#include "exportfile/import_rules.h"
#include "exportfile/stored_value.h"
#include "exportfile/structure_error.h"
#include "migration_check/check/rule_changes.h"
#include "importer/core/document_type_codes.h"
#include "importer/core/hook_value_rules.h"

namespace migration_check {

namespace {

using exportfile::catalogue::LineRole;
using exportfile::catalogue::SectionSpec;
namespace rules = exportfile::rules;

// The importer converts these codes through ConvertiTipoDocumento; asking it is the
// only way to stay in step with its table.
bool convertible(const std::string& code) {
  try {
    importer::ConvertiTipoDocumento(code);
    return true;
  } catch (const exportfile::StructureError&) { return false; }
}

// The value lines of a record by target column, for the sections whose importer rules
// name columns rather than roles.
int lineWithColumn(const SectionSpec& section, const std::string& column) {
  for (std::size_t i = 0; i < section.lines.size(); ++i) {
    if (section.lines[i].targetColumn == column) return static_cast<int>(i);
  }
  return -1;
}

// The key of a record; a section without key lines is known to the user by its first
// values (a layout row by its type, part and order).
std::string recordKey(const ScannedRecord& record) {
  const std::string key = record.key();
  bool keyed = false;
  for (const auto& line : record.section->lines) keyed = keyed || line.key;
  if (keyed) return key;
  std::string values;
  for (std::size_t l = 0; l < record.lines.size() && l < 3; ++l) values += (l ? "/" : "") + record.lines[l];
  return key + " (" + values + ")";
}

bool isCounterRebuildSource(const SectionSpec& section) { return importer::RebuiltCounterType(section.name) != 0; }

}  // namespace

struct RecordFindings::State {
  bool departmentFromLocation = false;
  // PrimanotaMovimenti: (entry, link) of every movement with a link, as the work table
  // holds them for the journal's lookup.
  std::set<std::pair<std::int64_t, std::int32_t>> movements;
  // TestataBolle / TestataFatture: per (year, series), whether any number is there.
  std::map<std::pair<std::int32_t, std::string>, bool> numberedGroups;
  std::string groupSection;
};

RecordFindings::RecordFindings(CompanyFindings& findings, bool departmentFromLocation)
    : findings_(findings), state_(std::make_unique<State>()) {
  state_->departmentFromLocation = departmentFromLocation;
}

RecordFindings::~RecordFindings() = default;

void RecordFindings::beginSection(const SectionSpec& section, std::int32_t count) {
  if (section.editsSingleRow && count != 1)
    findings_.add(FindingKind::CompanyDataRows, {section.name, "", std::to_string(count) + " righe"});
  if (isCounterRebuildSource(section)) {
    state_->numberedGroups.clear();
    state_->groupSection = section.name;
  }
}

void RecordFindings::record(const ScannedRecord& record) {
  const SectionSpec& section = *record.section;
  const std::string key = recordKey(record);
  countRuleChanges(findings_, record);
  for (std::size_t l = 0; l < section.lines.size() && l < record.lines.size(); ++l) {
    const exportfile::catalogue::ValueLine& line = section.lines[l];
    const std::string& raw = record.lines[l];
    const bool storable = rules::storableNumber(line, raw);
    // A decimal VAT progressive has its own finding, as it has its own stop.
    if (!storable && !(line.role == LineRole::VatProgressive && importer::IsDecimalVatProgressive(raw)))
      findings_.add(FindingKind::NumberNotStorable, {section.name, key + " (campo " + line.archiveField + ")", raw});
    if (rules::cutsMemo(line, raw)) findings_.count(FindingKind::MemoCut, section.name, key);
    switch (line.role) {
      case LineRole::DocumentTypeCode:
        if (!convertible(raw)) findings_.add(FindingKind::UnknownDocumentType, {section.name, key, raw});
        break;
      case LineRole::CounterTypeCode:
        if (importer::IsRebuiltCounter(raw)) findings_.count(FindingKind::CounterRebuilt, section.name, key);
        else if (!convertible(raw)) findings_.add(FindingKind::UnknownDocumentType, {section.name, key, raw});
        break;
      case LineRole::VatProgressive:
        if (importer::IsDecimalVatProgressive(raw))
          findings_.add(FindingKind::DecimalVatProgressive, {section.name, key, raw});
        break;
      case LineRole::LocationDepartment:
        if (state_->departmentFromLocation) {
          if (const std::int32_t department = importer::DepartmentOfLocation(raw, true))
            findings_.count(FindingKind::DepartmentFromLocation, section.name,
                            key + " → reparto " + std::to_string(department));
        }
        break;
      default: break;
    }
  }

  if (section.hook == exportfile::catalogue::SectionHook::PrimanotaMovimenti) {
    const int entryLine = lineWithColumn(section, "ID_PRIMANOTA");
    const int linkLine = section.lineWithRole(LineRole::MovementLink);
    if (entryLine < 0 || linkLine < 0) return;
    // The entry as its rule stores it in ID_PRIMANOTA, the link as the work table keeps it.
    const rules::StoredValue entry = rules::storedValue(section.lines[entryLine], record.lines[entryLine]);
    const std::optional<std::int32_t> link = importer::MovementLinkNumber(record.lines[linkLine]);
    // A movement without an entry or a link can never be found by the lookup.
    if (entry.kind == rules::StoredValue::Kind::Integer && link) state_->movements.insert({entry.integer, *link});
  } else if (section.hook == exportfile::catalogue::SectionHook::GiornaleTestata) {
    if (!importer::AsksForMovement(record.lineWithRole(LineRole::JournalKind))) return;
    const importer::MovementKey wanted = importer::JournalMovementKey(record.lineWithRole(LineRole::JournalEntryId),
                                                                      record.lineWithRole(LineRole::JournalLink));
    if (state_->movements.count({wanted.entry, wanted.link}) == 0)
      findings_.add(FindingKind::JournalMovementMissing,
                    {section.name, key,
                     "registrazione " + record.lineWithRole(LineRole::JournalEntryId) + ", collegamento " +
                         record.lineWithRole(LineRole::JournalLink)});
  } else if (isCounterRebuildSource(section)) {
    const int yearLine = lineWithColumn(section, "ANNO");
    const int numberLine = lineWithColumn(section, "NUMERO");
    const int seriesLine = lineWithColumn(section, "SERIE_NUMERAZIONE");
    if (yearLine < 0 || numberLine < 0) return;
    const std::optional<std::int32_t> year = rules::integerOrNull(record.lines[yearLine]);
    if (!year) {
      findings_.add(FindingKind::DocumentWithoutYear, {section.name, key, ""});
      return;
    }
    // The series column compares without trailing blanks, as the database's text does.
    const std::string series = seriesLine < 0 ? "" : std::string(rules::trimRight(record.lines[seriesLine]));
    bool& numbered = state_->numberedGroups[{*year, series}];
    numbered = numbered || rules::integerOrNull(record.lines[numberLine]).has_value();
  }
}

void RecordFindings::endSection(const SectionSpec& section) {
  if (!isCounterRebuildSource(section)) return;
  for (const auto& [group, numbered] : state_->numberedGroups) {
    if (numbered) continue;
    std::string key = "anno " + std::to_string(group.first);
    if (!group.second.empty()) key += ", serie " + group.second;
    findings_.add(FindingKind::DocumentGroupWithoutNumber, {section.name, key, ""});
  }
  state_->numberedGroups.clear();
}

void findRecordProblems(const std::string& exportPath, CompanyFindings& findings) {
  // The department rule depends on header line 2, and the items come long before the
  // scan hands back the header: read the two header lines first.
  RecordFindings visitor(findings, readExportHeader(exportPath).departmentFromLocation);
  scanExportFile(exportPath, visitor);
}

}  // namespace migration_check
