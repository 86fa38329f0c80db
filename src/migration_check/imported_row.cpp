/*
 * Computes the expected target row for one archive record. Each value line with a standard rule
 * goes through storedValue, then lines with a role or a Special rule go through ApplyHookLine,
 * which may overwrite, add columns or drop the record. Finally the section's table-less constants
 * for the archive version are written. Assign keeps a column's first position and its last value,
 * so later steps win. importedColumns repeats the same walk without values to list the columns,
 * mayLeaveUnset says which of them the import may leave unset, and asTargetKind converts an
 * expected value as the target column would.
 */
#include "migration_check/imported_row.h"

#include <algorithm>
#include <cstdio>

#include "exportfile/import_rules.h"
#include "z-altro/importa_dunvexc/document_type_codes.h"
#include "z-altro/importa_dunvexc/hook_value_rules.h"

namespace migration_check {

namespace {

using exportfile::catalogue::ConstantColumn;
using exportfile::catalogue::ConstantKind;
using exportfile::catalogue::ImportRule;
using exportfile::catalogue::LineRole;
using exportfile::catalogue::SectionHook;
using exportfile::catalogue::SectionSpec;
using exportfile::catalogue::ValueLine;
namespace rules = exportfile::rules;

// The hook-owned columns that are not a value line's target column.
constexpr char kInvoiceColumn[] = "ID_FATTURA";
constexpr char kAccompanyingInvoiceColumn[] = "ID_FATT_ACC";
constexpr char kMovementColumn[] = "ID_MOVIMENTO";
// The key column importedRow sets to 1 for a section that edits a single row.
constexpr char kCompanyRowKey[] = "ID";

// Replaces the value in place when the column is already there, so the column keeps its first
// position; otherwise appends. Linear in the row's size.
void Assign(ImportedRow& row, const std::string& column, ComparedValue value) {
  for (auto& [name, held] : row) {
    if (name == column) {
      held = std::move(value);
      return;
    }
  }
  row.emplace_back(column, std::move(value));
}

// Unset gives nullopt so the column stays absent rather than becoming NULL.
std::optional<ComparedValue> FromStored(const StoredValue& stored) {
  switch (stored.kind) {
    case StoredValue::Kind::Unset: return std::nullopt;
    case StoredValue::Kind::Integer: return ComparedValue::ofInteger(stored.integer);
    case StoredValue::Kind::Number: return ComparedValue::ofNumber(stored.number);
    case StoredValue::Kind::Date: return ComparedValue::ofDate(stored.date.year, stored.date.month, stored.date.day);
    case StoredValue::Kind::Text: return ComparedValue::ofText(stored.text);
  }
  return std::nullopt;
}

// Boolean constants become the text "T" or "F"; a RunningNumber is the record's 1-based position,
// so the third record gets 3.
ComparedValue Constant(const ConstantColumn& constant, std::int32_t recordNumber) {
  switch (constant.kind) {
    case ConstantKind::Boolean: return ComparedValue::ofText(constant.boolean ? "T" : "F");
    case ConstantKind::Int32: return ComparedValue::ofInteger(constant.integer);
    case ConstantKind::Double: return ComparedValue::ofNumber(constant.number);
    case ConstantKind::Text: return ComparedValue::ofText(constant.text);
    case ConstantKind::RunningNumber: return ComparedValue::ofInteger(recordNumber);
  }
  return ComparedValue::null();
}

// What a hook stores for its line; false when the record is dropped.
bool ApplyHookLine(const ScannedRecord& record, const ValueLine& line, const std::string& raw,
                   const ImportSettings& settings, ImportedRow& row) {
  // Runs after the line's standard value, if any, so a hook value replaces it; returns false only
  // for a "B_" or "F_" counter record.
  switch (line.role) {
    case LineRole::DocumentTypeCode:
      // An unknown code throws, and the column keeps whatever the standard rule stored.
      try {
        Assign(row, line.targetColumn, ComparedValue::ofInteger(importa::ConvertiTipoDocumento(raw)));
      } catch (const std::exception&) {
        // The import stops on it; the pre-flight check names it. Nothing stored.
      }
      break;
    case LineRole::CounterTypeCode:
      // Dropping here makes importedRow return nullopt for the whole record.
      if (raw == "B_" || raw == "F_") return false;
      try {
        Assign(row, line.targetColumn, ComparedValue::ofInteger(importa::ConvertiTipoDocumento(raw)));
      } catch (const std::exception&) {}
      break;
    case LineRole::LocationDepartment: {
      // A nonzero department empties the text column and stores the department in the second
      // column; with department 0 the text column keeps the raw location.
      const std::int32_t department = importa::DepartmentOfLocation(raw, settings.departmentFromLocation);
      Assign(row, line.targetColumn, ComparedValue::ofText(department != 0 ? std::string() : raw));
      Assign(row, line.secondColumn, ComparedValue::ofInteger(department));
      break;
    }
    case LineRole::DiscountText: {
      // The numeric discount line (0 when unreadable) and the text are split by SplitDiscount into
      // the two discount columns.
      const double numeric = rules::numberOrZero(record.lineWithRole(LineRole::NumericDiscount));
      const importa::Discounts discounts = importa::SplitDiscount(raw, numeric);
      Assign(row, line.targetColumn, ComparedValue::ofNumber(discounts.first));
      Assign(row, line.secondColumn, ComparedValue::ofNumber(discounts.second));
      break;
    }
    case LineRole::EntryCreatedBy:
      // Creator "F_" stores the document id as invoice, "FA" as accompanying invoice; any other
      // creator, or a non-integer id, stores neither.
      if (auto id = rules::integerOrNull(record.lineWithRole(LineRole::EntryDocumentId))) {
        if (raw == "F_") Assign(row, kInvoiceColumn, ComparedValue::ofInteger(*id));
        else if (raw == "FA") Assign(row, kAccompanyingInvoiceColumn, ComparedValue::ofInteger(*id));
      }
      break;
    case LineRole::EntryDocumentDate:
      // Only when no earlier step set the document date does it fall back to DATA_REGISTRAZIONE,
      // which must already be in the row, i.e. come from an earlier line.
      if (!findColumn(row, line.targetColumn)) {
        if (const ComparedValue* registered = findColumn(row, "DATA_REGISTRAZIONE"))
          Assign(row, line.targetColumn, *registered);
      }
      break;
    case LineRole::EntryDocumentNumber:
      Assign(row, line.targetColumn, ComparedValue::ofText(raw.empty() ? std::string(".") : raw));
      break;
    case LineRole::RoundedAmount:
      // An empty amount leaves whatever the standard rule stored; any other text is read as a
      // number (0 when unreadable) and rounded to 2 decimals.
      if (!raw.empty())
        Assign(row, line.targetColumn, ComparedValue::ofNumber(importa::RoundToDecimals(rules::numberOrZero(raw), 2)));
      break;
    case LineRole::JournalLink:
      // Exactly "M" links the header to a movement of its entry.
      if (record.lineWithRole(LineRole::JournalKind) == "M") {
        if (auto entry = rules::integerOrNull(record.lineWithRole(LineRole::JournalEntryId)))
          Assign(row, kMovementColumn, ComparedValue::ofInteger(*entry));
      }
      break;
    default: break;
  }
  return true;
}

// Discard and Special lines never go through storedValue.
bool IsStandardRule(ImportRule rule) { return rule != ImportRule::Discard && rule != ImportRule::Special; }

}  // namespace

// The returned pointer stays valid only until the row's vector grows.
const ComparedValue* findColumn(const ImportedRow& row, const std::string& column) {
  for (const auto& [name, held] : row)
    if (name == column) return &held;
  return nullptr;
}

// Lines are walked in catalogue order, each through its standard rule first and its hook second,
// so a hook can read columns set by earlier lines.
std::optional<ImportedRow> importedRow(const ScannedRecord& record, const ImportSettings& settings) {
  const SectionSpec& section = *record.section;
  ImportedRow row;
  // Set first, so a single-row section's ID sits at the front of the row.
  if (section.editsSingleRow) Assign(row, kCompanyRowKey, ComparedValue::ofInteger(1));
  for (std::size_t l = 0; l < section.lines.size(); ++l) {
    const ValueLine& line = section.lines[l];
    // record.lines is indexed in step with section.lines.
    const std::string& raw = record.lines[l];
    if (IsStandardRule(line.rule) && !line.targetColumn.empty()) {
      if (auto value = FromStored(storedValue(line, raw))) Assign(row, line.targetColumn, std::move(*value));
    }
    if (line.role != LineRole::None || line.rule == ImportRule::Special) {
      if (!ApplyHookLine(record, line, raw, settings, row)) return std::nullopt;
    }
  }
  // Constants come last and override any line value for the same column; those naming a table, or
  // not applying to the archive version, are skipped.
  for (const ConstantColumn& constant : section.constants) {
    if (constant.table.empty() && constant.appliesTo(settings.archiveVersion))
      Assign(row, constant.column, Constant(constant, record.number));
  }
  return row;
}

// Follows importedRow's order: standard targets and hook columns line by line, then constants,
// each added once in first-seen order and empty names ignored. Roles not listed in the switch add
// no column of their own.
std::vector<std::string> importedColumns(const SectionSpec& section, const ImportSettings& settings) {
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
        add(kInvoiceColumn);
        add(kAccompanyingInvoiceColumn);
        break;
      case LineRole::JournalLink: add(kMovementColumn); break;
      default: break;
    }
  }
  for (const ConstantColumn& constant : section.constants) {
    if (constant.table.empty() && constant.appliesTo(settings.archiveVersion)) add(constant.column);
  }
  return columns;
}

bool mayLeaveUnset(const SectionSpec& section, const std::string& column) {
  // The link columns are set only for some creators or kinds, so they may be absent from any row.
  if (column == kInvoiceColumn || column == kAccompanyingInvoiceColumn || column == kMovementColumn) return true;
  // A table-less constant for the column answers false before any line is looked at, whatever its
  // version gate.
  for (const ConstantColumn& constant : section.constants)
    if (constant.column == column && constant.table.empty()) return false;
  for (const ValueLine& line : section.lines) {
    if (line.targetColumn != column && line.secondColumn != column) continue;
    // An OrNull rule answers true; a Special rule answers at once, true only for MovementLink; any
    // other rule moves on to later lines, and false when none answers.
    switch (line.rule) {
      case ImportRule::IntegerOrNull:
      case ImportRule::NumberOrNull:
      case ImportRule::DateOrNull:
      case ImportRule::TextOrNull:
      case ImportRule::TrimmedTextOrNull: return true;
      case ImportRule::Special:
        // Converted codes are always stored (an unknown one stops the run).
        return line.role == LineRole::MovementLink;
      default: break;
    }
  }
  return false;
}

ComparedValue asTargetKind(const ComparedValue& value, ComparedValue::Kind kind) {
  using Kind = ComparedValue::Kind;
  // Null and values already of the target kind pass through unchanged.
  if (value.kind == Kind::Null || value.kind == kind) return value;
  switch (kind) {
    case Kind::Number:
      if (value.kind == Kind::Integer) return ComparedValue::ofNumber(static_cast<double>(value.integer));
      if (value.kind == Kind::Text) {
        // Text with no leading number falls through and comes back unchanged, still as text.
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
      // A Date is turned into text from its text field.
      if (value.kind == Kind::Date) return ComparedValue::ofText(value.text);
      if (value.kind == Kind::Number) {
        char text[40];
        // "%.15g" keeps up to 15 significant digits and drops trailing zeros, so 2.5 gives "2.5"
        // and 100.0 gives "100".
        std::snprintf(text, sizeof text, "%.15g", value.number);
        return ComparedValue::ofText(text);
      }
      break;
    default: break;
  }
  // Any pair of kinds not converted above comes back unchanged, in its own kind.
  return value;
}

}  // namespace migration_check
