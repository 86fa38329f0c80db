// The records of an export file that stop the import or change on the way in, found by
// reading the file as the importer does (export_scan.h) and applying the importer's own
// rules: the document-type conversion, the VAT progressive rule, the single company
// row, the journal's movement lookup, the rebuild of the document counters, the memo
// cut, the dropped counters, the department rule.
#pragma once

#include <memory>

#include "migration_check/check/check_findings.h"
#include "migration_check/check/export_scan.h"

namespace migration_check {

class RecordFindings : public SectionVisitor {
 public:
  // departmentFromLocation: the answer the export wrote in header line 2.
  RecordFindings(CompanyFindings& findings, bool departmentFromLocation);
  ~RecordFindings() override;

  void beginSection(const exportfile::catalogue::SectionSpec& section, std::int32_t count) override;
  void record(const ScannedRecord& record) override;
  void endSection(const exportfile::catalogue::SectionSpec& section) override;

 private:
  struct State;
  CompanyFindings& findings_;
  std::unique_ptr<State> state_;
};

// Reads the export file at path through RecordFindings. Throws as scanExportFile does.
void findRecordProblems(const std::string& exportPath, CompanyFindings& findings);

}  // namespace migration_check
