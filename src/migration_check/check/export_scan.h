// Reads an export file (one company) the way the importer reads it, without a
// database: the two header lines, then every section of the catalogue in file order,
// each record as the lines of its value lines. The pre-flight check looks for what
// would stop or change the import in these records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exportfile/export_reader.h"
#include "exportfile/import_rules.h"
#include "exportfile/section_catalogue.h"

namespace migration_check {

// One record of a section: per value line of the catalogue, in order, the line as read
// (a memo: its lines joined with "\n", whole, before any cut).
struct ScannedRecord {
  const exportfile::catalogue::SectionSpec* section = nullptr;
  std::int32_t number = 0;  // 1-based position in the section
  std::vector<std::string> lines;

  // The raw line of the first value line with that role ("" when the section has none).
  const std::string& lineWithRole(exportfile::catalogue::LineRole role) const;
  // The record's key as the user knows it: the key line(s) of the section (several
  // joined with "/"), or "record N" for a section without one.
  std::string key() const;
};

class SectionVisitor {
 public:
  virtual ~SectionVisitor() = default;
  virtual void beginSection(const exportfile::catalogue::SectionSpec& section, std::int32_t count) {}
  virtual void record(const ScannedRecord& record) = 0;
  virtual void endSection(const exportfile::catalogue::SectionSpec& section) {}
};

// Hands every record to two visitors, in one reading of the file.
class BothVisitors : public SectionVisitor {
 public:
  BothVisitors(SectionVisitor& first, SectionVisitor& second) : first_(first), second_(second) {}
  void beginSection(const exportfile::catalogue::SectionSpec& section, std::int32_t count) override {
    first_.beginSection(section, count);
    second_.beginSection(section, count);
  }
  void record(const ScannedRecord& record) override {
    first_.record(record);
    second_.record(record);
  }
  void endSection(const exportfile::catalogue::SectionSpec& section) override {
    first_.endSection(section);
    second_.endSection(section);
  }

 private:
  SectionVisitor& first_;
  SectionVisitor& second_;
};

struct ExportHeader {
  std::int32_t totalRecords = 0;        // line 1, rule integer
  bool departmentFromLocation = false;  // line 2, flag "T"
};

// The two header lines alone (the department rule of the items depends on line 2, and
// the progress range on line 1, both needed before the sections are read). Throws as
// scanExportFile does.
ExportHeader readExportHeader(const exportfile::ExportSource& source);

// Reads the whole file. Throws exportfile::StructureError where the importer would stop
// on the file's shape, std::runtime_error when it cannot be opened.
ExportHeader scanExportFile(const exportfile::ExportSource& source, SectionVisitor& visitor);

// Reads one section of the file (the reader finds it by skipping the others' records).
void scanExportSection(const std::string& path, const std::string& sectionName, SectionVisitor& visitor);

}  // namespace migration_check
