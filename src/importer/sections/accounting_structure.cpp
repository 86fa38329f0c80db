// The accounting structure: fiscal years, VAT years, chart of accounts, posting models
// and VAT uses.
//
// Two things cross section boundaries, so they live in the run state:
//   - the fiscal-year list: EserciziContabili refills it, PianoConti gives every account
//     one PIANO_CONTI_DESCRIZIONE row per year (Kaltro keeps account descriptions per
//     year; the legacy archive has one description for all years);
//   - the largest model id: model headers and model rows draw their ids from the one
//     sequence GEN_MODELLI_ID, so it restarts after ModelliRighe above the largest id
//     of either section.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "exportfile/import_rules.h"
#include "mvdb/database_base.h"
#include "mvdb/recordset.h"
#include "mvdb/scoped_recordset.h"
#include "importer/core/generic_section.h"

namespace importer {
namespace sections {

namespace {

using exportfile::catalogue::LineRole;
using exportfile::catalogue::SectionSpec;
using exportfile::catalogue::ValueLine;

const SectionSpec& Spec(const char* name) {
  const SectionSpec* spec = exportfile::catalogue::findSection(name);
  if (spec == nullptr) throw std::logic_error(std::string("section not in the catalogue: ") + name);
  return *spec;
}

SectionHooks FiscalYearHooks() {
  SectionHooks hooks;
  hooks.afterCount = [](SectionContext& context, const SectionSpec&, std::int32_t) {
    context.state().fiscalYears.clear();
  };
  hooks.onLine = [](RecordHookContext& record, const ValueLine& line, const std::string& raw) {
    if (line.role == LineRole::FiscalYear)
      record.section.state().fiscalYears.push_back(exportfile::rules::integer(raw));
  };
  return hooks;
}

// Strictly larger only: an id equal to the current largest changes nothing.
void RaiseLargestModelId(RecordHookContext& record, const ValueLine& line, const std::string& raw) {
  if (line.role != LineRole::ModelId) return;
  std::int32_t& largest = record.section.state().largestModelId;
  const std::int32_t id = exportfile::rules::integer(raw);
  if (id > largest) largest = id;
}

SectionHooks ModelHeaderHooks() {
  SectionHooks hooks;
  hooks.afterCount = [](SectionContext& context, const SectionSpec&, std::int32_t) {
    context.state().largestModelId = 0;
  };
  hooks.onLine = RaiseLargestModelId;
  return hooks;
}

SectionHooks ModelRowHooks() {
  SectionHooks hooks;
  hooks.onLine = RaiseLargestModelId;
  // Runs also for an empty section, before the recordset is closed.
  hooks.afterRecords = [](SectionContext& context, const SectionSpec& spec, MVDB::RecordsetBase&, std::int32_t) {
    context.database().Execute(SequenceRestartStatement(spec.sequence, context.state().largestModelId));
  };
  return hooks;
}

// One account: its id and description as read, for the description rows.
struct CurrentAccount {
  std::string id;
  std::string description;
};

void ImportChartOfAccounts(SectionContext& context) {
  const SectionSpec& spec = Spec("PianoConti");
  MVDB::ScopedRecordset descriptions;
  CurrentAccount account;

  SectionHooks hooks;
  hooks.afterCount = [&](SectionContext& c, const SectionSpec& s, std::int32_t) {
    descriptions =
        MVDB::ScopedRecordset(c.database(), MVDB::FO_RW, "SELECT * FROM " + s.secondTable, s.secondTable, s.secondKeyColumn);
  };
  hooks.onLine = [&](RecordHookContext&, const ValueLine& line, const std::string& raw) {
    if (line.role == LineRole::AccountId) account.id = raw;
    else if (line.role == LineRole::AccountDescription) account.description = raw;
  };
  // After the account row is stored (the description rows refer to it) and its tick.
  hooks.afterRecord = [&](RecordHookContext& record) {
    for (const std::int32_t year : record.section.state().fiscalYears) {
      descriptions->AddNew();
      descriptions->Field("ID_CONTO") = account.id;
      descriptions->Field("ANNO") = year;
      descriptions->Field("DESCRIZIONE") = account.description;
      // ID is left to the table's trigger and GEN_PIANO_CONTI_DESCRIZIONE_ID.
      descriptions->Update();
      record.section.countRowsWritten();
    }
  };

  ImportGenericSection(context, spec, hooks);
  // The account recordset is closed by the procedure; the description one follows it.
  descriptions.Close();
}

}  // namespace

void register_accounting_structure(SectionRegistry& registry) {
  RegisterGenericSection(registry, "EserciziContabili", FiscalYearHooks());
  registry.add("PianoConti", ImportChartOfAccounts);
  RegisterGenericSection(registry, "ModelliTestata", ModelHeaderHooks());
  RegisterGenericSection(registry, "ModelliRighe", ModelRowHooks());
}

}  // namespace sections
}  // namespace importer
