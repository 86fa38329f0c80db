#include "migration_check/rule_changes.h"

namespace migration_check {

namespace {

// The record as the user knows it: its key (a Null key shown as such), then the field.
std::string recordAndField(const estrai::WrittenChange& change) {
  return (change.key.empty() ? std::string("(vuoto)") : change.key) + " " + change.field;
}

}  // namespace

bool countRuleChange(CompanyFindings& findings, const estrai::WrittenChange& change) {
  using Kind = estrai::WrittenChange::Kind;
  switch (change.kind) {
    case Kind::ControlCharactersRemoved:
      findings.count(FindingKind::ControlCharactersRemoved, change.section, recordAndField(change), change.count);
      return true;
    case Kind::FlagReadAsNo:
      findings.count(FindingKind::FlagReadAsNo, change.section, recordAndField(change) + " = \"" + change.value + "\"");
      return true;
    case Kind::NullKeyStored:
      findings.count(FindingKind::NullKeyStored, change.section, recordAndField(change) + " → " + change.value);
      return true;
    default: return false;
  }
}

}  // namespace migration_check
