/*
 * Rebuilds, from one archive record and the section's catalogue entry, the row that the import
 * would store, so it can be compared with the target. importedRow walks the value lines in order
 * and stores each standard line through storedValue. It then lets ApplyHookLine store what the
 * hook roles derive, and finally applies the section's own constants. Because Assign overwrites,
 * later steps win. importedColumns and mayLeaveUnset tell the comparison which columns to read and
 * which may be absent, and asTargetKind brings a rebuilt value to the kind of the target column.
 */
#include "migration_check/common/imported_row.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "exportfile/import_rules.h"
#include "exportfile/stored_value.h"
#include "exportfile/value_rules.h"
#include "importer/core/document_type_codes.h"
#include "importer/core/hook_value_rules.h"

namespace migration_check {

namespace {

using exportfile::LegacyType;
using exportfile::LegacyValue;
using exportfile::catalogue::ConstantColumn;
using exportfile::catalogue::ConstantKind;
using exportfile::catalogue::ImportRule;
using exportfile::catalogue::LineRole;
using exportfile::catalogue::SectionHook;
using exportfile::catalogue::SectionSpec;
using exportfile::catalogue::ValueLine;
using exportfile::catalogue::WriteAs;
namespace rules = exportfile::rules;

// Returned by reference when a role's line is missing, so it must outlive every caller.
const LegacyValue kNullValue;

// The hook-owned columns that are not a value line's target column.
constexpr const char* kInvoiceColumn = importer::kEntryInvoiceColumn;
constexpr const char* kAccompanyingInvoiceColumn = importer::kEntryAccompanyingInvoiceColumn;
// A section that edits a single row is compared as the row with ID 1.
constexpr char kCompanyRowKey[] = "ID";

// A linear search over the row. A column already present keeps its place and takes the new value.
// A new column is appended.
void Assign(ImportedRow& row, const std::string& column, ComparedValue value) {
  for (auto& [name, held] : row) {
    if (name == column) {
      held = std::move(value);
      return;
    }
  }
  row.emplace_back(column, std::move(value));
}

std::string LineText(const ValueLine& line, const LegacyValue& value) {
  return rules::lineText(value, line.writeAs == WriteAs::Memo);
}

// Whether the value's line is empty: Null, an empty text, a number that is not finite.
bool EmptyLine(const LegacyValue& value) {
  switch (value.type) {
    case LegacyType::Null: return true;
    case LegacyType::Single:
    case LegacyType::Double:
    case LegacyType::Currency: return !std::isfinite(value.number);
    case LegacyType::Boolean:
    case LegacyType::Byte:
    case LegacyType::Integer:
    case LegacyType::Long:
    case LegacyType::DateTime: return false;
    default: return rules::lineText(value, false).empty();
  }
}

ComparedValue Constant(const ConstantColumn& constant, std::int32_t recordNumber) {
  switch (constant.kind) {
    // Booleans become "T" or "F" text, the same form storedValue gives flags.
    case ConstantKind::Boolean: return ComparedValue::ofText(constant.boolean ? "T" : "F");
    case ConstantKind::Int32: return ComparedValue::ofInteger(constant.integer);
    case ConstantKind::Double: return ComparedValue::ofNumber(constant.number);
    case ConstantKind::Text: return ComparedValue::ofText(constant.text);
    // The record's own number, one per record.
    case ConstantKind::RunningNumber: return ComparedValue::ofInteger(recordNumber);
  }
  return ComparedValue::null();
}

// What a hook stores for its line; false when the record is dropped.
bool ApplyHookLine(const ArchiveRecord& record, const ValueLine& line, const LegacyValue& value,
                   const ImportSettings& settings, ImportedRow& row) {
  switch (line.role) {
    case LineRole::DocumentTypeCode:
      try {
        // ConvertiTipoDocumento throws on a code it does not know. The column is then left out of
        // the row.
        Assign(row, line.targetColumn, ComparedValue::ofInteger(importer::ConvertiTipoDocumento(LineText(line, value))));
      } catch (const std::exception&) {
        // The import stops on it; the pre-flight check names it. Nothing stored.
      }
      break;
    case LineRole::CounterTypeCode: {
      const std::string code = LineText(line, value);
      // A counter that the import rebuilds is not copied, so the whole record is dropped from the
      // comparison.
      if (importer::IsRebuiltCounter(code)) return false;
      try {
        Assign(row, line.targetColumn, ComparedValue::ofInteger(importer::ConvertiTipoDocumento(code)));
      } catch (const std::exception&) {}
      break;
    }
    case LineRole::LocationDepartment: {
      // One text fills two columns: the location, and the department the setting derives from it.
      importer::ItemLocation item =
          importer::LocationAndDepartment(LineText(line, value), settings.departmentFromLocation);
      Assign(row, line.targetColumn, ComparedValue::ofText(std::move(item.location)));
      Assign(row, line.secondColumn, ComparedValue::ofInteger(item.department));
      break;
    }
    case LineRole::DiscountText: {
      // The numeric discount comes from the line with the NumericDiscount role, read by
      // numberOrZero.
      const double numeric = rules::numberOrZero(record.withRole(LineRole::NumericDiscount));
      const importer::Discounts discounts = importer::SplitDiscount(LineText(line, value), numeric);
      Assign(row, line.targetColumn, ComparedValue::ofNumber(discounts.first));
      Assign(row, line.secondColumn, ComparedValue::ofNumber(discounts.second));
      break;
    }
    case LineRole::EntryCreatedBy:
      // Something is stored only when the document id reads as an integer and the created-by text
      // maps to a column.
      if (auto id = rules::integerOrNull(record.withRole(LineRole::EntryDocumentId))) {
        if (const char* column = importer::EntryDocumentColumn(LineText(line, value)))
          Assign(row, column, ComparedValue::ofInteger(*id));
      }
      break;
    case LineRole::EntryDocumentDate:
      // An unset document date takes the registration date. That value is found only if an earlier
      // line has already stored it, so the order of the lines matters.
      if (!findColumn(row, line.targetColumn)) {
        if (const ComparedValue* registered = findColumn(row, importer::kEntryRegistrationDateColumn))
          Assign(row, line.targetColumn, *registered);
      }
      break;
    case LineRole::EntryDocumentNumber:
      Assign(row, line.targetColumn, ComparedValue::ofText(importer::EntryDocumentNumber(LineText(line, value))));
      break;
    case LineRole::RoundedAmount:
      // An empty amount leaves the column unset instead of storing a rounded zero.
      if (!EmptyLine(value))
        Assign(row, line.targetColumn,
               ComparedValue::ofNumber(importer::RoundJournalAmount(rules::numberOrZero(value))));
      break;
    default: break;
  }
  return true;
}

// Discard and Special lines do not go through storedValue. Only the hook stores for them.
bool IsStandardRule(ImportRule rule) { return rule != ImportRule::Discard && rule != ImportRule::Special; }

}  // namespace

const ComparedValue* findColumn(const ImportedRow& row, const std::string& column) {
  for (const auto& [name, held] : row)
    if (name == column) return &held;
  return nullptr;
}

const LegacyValue& ArchiveRecord::withRole(LineRole role) const {
  const int at = section->lineWithRole(role);
  // A role that the section lacks, or that lies beyond the record's values, reads as the shared
  // null value.
  return at < 0 || static_cast<std::size_t>(at) >= values->size() ? kNullValue : (*values)[at];
}

std::string ArchiveRecord::textWithRole(LineRole role) const {
  const int at = section->lineWithRole(role);
  if (at < 0 || static_cast<std::size_t>(at) >= values->size()) return {};
  return LineText(section->lines[at], (*values)[at]);
}

std::optional<ComparedValue> storedValue(const ValueLine& line, const LegacyValue& value) {
  if (line.targetColumn.empty()) return std::nullopt;
  // Lines with no target column were already answered with nothing.
  rules::StoredValue stored = rules::storedValue(line, value);
  using Kind = rules::StoredValue::Kind;
  switch (stored.kind) {
    case Kind::Unset: break;
    case Kind::Integer: return ComparedValue::ofInteger(stored.integer);
    case Kind::Number: return ComparedValue::ofNumber(stored.number);
    // Only the day is kept, so a stored date always has the midnight form.
    case Kind::Date: return ComparedValue::ofDate(stored.date.year, stored.date.month, stored.date.day);
    case Kind::Text: return ComparedValue::ofText(std::move(stored.text));
    case Kind::Flag: return ComparedValue::ofText(stored.flag ? "T" : "F");
  }
  return std::nullopt;
}

std::optional<ImportedRow> importedRow(const ArchiveRecord& record, const ImportSettings& settings) {
  const SectionSpec& section = *record.section;
  ImportedRow row;
  // Set first, so the single-row key leads the row.
  if (section.editsSingleRow) Assign(row, kCompanyRowKey, ComparedValue::ofInteger(1));
  for (std::size_t l = 0; l < section.lines.size(); ++l) {
    const ValueLine& line = section.lines[l];
    // The record must hold one value per section line.
    const LegacyValue& value = (*record.values)[l];
    if (IsStandardRule(line.rule) && !line.targetColumn.empty()) {
      if (auto stored = storedValue(line, value)) Assign(row, line.targetColumn, std::move(*stored));
    }
    if (rules::reachesHook(line)) {
      // Hooks run after the line's standard value, so a hook assigning the same column overrides
      // it.
      if (!ApplyHookLine(record, line, value, settings, row)) return std::nullopt;
    }
  }
  for (const ConstantColumn& constant : section.constants) {
    // Constants naming another table are skipped. The ones kept are assigned last and override any
    // line value.
    if (constant.table.empty() && constant.appliesTo(settings.archiveVersion))
      Assign(row, constant.column, Constant(constant, record.number));
  }
  return row;
}

std::optional<JournalLink> journalLink(const ArchiveRecord& record) {
  // Only journal kinds that ask for a movement get a link. The entry id may be absent, the link
  // may not.
  if (!importer::AsksForMovement(record.textWithRole(LineRole::JournalKind))) return std::nullopt;
  JournalLink link;
  link.entry = rules::integerOrNull(record.withRole(LineRole::JournalEntryId));
  link.link = rules::integer(record.withRole(LineRole::JournalLink));
  return link;
}

std::vector<std::string> importedColumns(const SectionSpec& section, const ImportSettings& settings) {
  // The columns are listed once each, in the order they first appear, with empty names skipped.
  std::vector<std::string> columns;
  auto add = [&columns](const std::string& column) {
    if (!column.empty() && std::find(columns.begin(), columns.end(), column) == columns.end())
      columns.push_back(column);
  };
  if (section.editsSingleRow) add(kCompanyRowKey);
  for (const ValueLine& line : section.lines) {
    if (IsStandardRule(line.rule)) add(line.targetColumn);
    switch (line.role) {
      case LineRole::DocumentTypeCode:
      case LineRole::CounterTypeCode:
      case LineRole::EntryDocumentNumber: add(line.targetColumn); break;
      case LineRole::LocationDepartment:
      case LineRole::DiscountText:
        add(line.targetColumn);
        add(line.secondColumn);
        break;
      case LineRole::EntryCreatedBy:
        // The created-by hook may fill either invoice column, so both are compared.
        add(kInvoiceColumn);
        add(kAccompanyingInvoiceColumn);
        break;
      default: break;
    }
  }
  for (const ConstantColumn& constant : section.constants) {
    if (constant.table.empty() && constant.appliesTo(settings.archiveVersion)) add(constant.column);
  }
  return columns;
}

bool mayLeaveUnset(const SectionSpec& section, const std::string& column) {
  // The invoice columns are set only for some created-by texts, so they may be missing.
  if (column == kInvoiceColumn || column == kAccompanyingInvoiceColumn) return true;
  for (const ConstantColumn& constant : section.constants)
    if (constant.column == column && constant.table.empty()) return false;
  for (const ValueLine& line : section.lines) {
    if (line.targetColumn != column && line.secondColumn != column) continue;
    // The first line that targets the column and either leaves it unset or has the Special rule
    // decides. Lines with other rules pass on to the next one.
    if (rules::leavesUnsetWhenEmpty(line.rule)) return true;
    // Converted codes are always stored (an unknown one stops the run).
    if (line.rule == ImportRule::Special) return line.role == LineRole::MovementLink;
  }
  return false;
}

ComparedValue asTargetKind(const ComparedValue& value, ComparedValue::Kind kind) {
  using Kind = ComparedValue::Kind;
  // Null, or a value already of the target kind, is returned as it is.
  if (value.kind == Kind::Null || value.kind == kind) return value;
  switch (kind) {
    case Kind::Number:
      if (value.kind == Kind::Integer) return ComparedValue::ofNumber(static_cast<double>(value.integer));
      if (value.kind == Kind::Text) {
        // Text becomes a number only when it starts with one. Otherwise the value keeps its kind,
        // and sameValue then reports it as different.
        if (auto n = rules::leadingNumber(value.text)) return ComparedValue::ofNumber(*n);
      }
      break;
    case Kind::Integer:
      if (value.kind == Kind::Text) {
        if (auto n = rules::leadingInteger(value.text)) return ComparedValue::ofInteger(*n);
      }
      break;
    case Kind::Text:
      if (value.kind == Kind::Integer) return ComparedValue::ofText(std::to_string(value.integer));
      if (value.kind == Kind::Date) return ComparedValue::ofText(value.text);
      // Numbers become text with 15 significant digits, the same form display uses.
      if (value.kind == Kind::Number) {
        char text[40];
        std::snprintf(text, sizeof text, "%.15g", value.number);
        return ComparedValue::ofText(text);
      }
      break;
    default: break;
  }
  // Pairs with no conversion, Number to Integer among them, come back unchanged.
  return value;
}

}  // namespace migration_check
