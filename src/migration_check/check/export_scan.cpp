/*
 * Every entry point opens its own reader, reads the two header lines in order, then walks the
 * catalogue's sections in file order. A section's records are read line by line even when no
 * visitor is given, so the next section begins where the file places it. A single ScannedRecord is
 * reused for every record of a section, so a visitor that keeps its lines past record() must copy
 * them.
 */
#include "migration_check/check/export_scan.h"

#include "exportfile/export_reader.h"
#include "exportfile/stored_value.h"

namespace migration_check {

namespace {

using exportfile::catalogue::LineRole;
using exportfile::catalogue::SectionSpec;
namespace rules = exportfile::rules;

// A static empty string lets lineWithRole return a reference even when there is no such line.
const std::string kNoLine;

// Reads one section's records; hands them to the visitor when it is given.
void readSection(exportfile::ExportReader& reader, const SectionSpec& section, SectionVisitor* visitor) {
  const std::int32_t count = reader.beginSection(section.name);
  if (visitor) visitor->beginSection(section, count);
  ScannedRecord record;
  record.section = &section;
  // Sized once per section; each record overwrites the same slots.
  record.lines.resize(section.lines.size());
  // Numbers run from 1; a count of zero or less reads no records but still calls beginSection and
  // endSection.
  for (std::int32_t i = 1; i <= count; ++i) {
    record.number = i;
    for (std::size_t l = 0; l < section.lines.size(); ++l) {
      // The catalogue's rule for the line decides whether it is read as a multi-line memo or as a
      // single line.
      record.lines[l] = rules::readsMemo(section.lines[l]) ? reader.readMemo() : reader.readLine();
    }
    if (visitor) visitor->record(record);
  }
  if (visitor) visitor->endSection(section);
}

ExportHeader readHeader(exportfile::ExportReader& reader) {
  ExportHeader header;
  // Order matters: the record total is the first line and the "T" flag the second.
  header.totalRecords = reader.readInteger();
  header.departmentFromLocation = reader.readFlagT();
  return header;
}

}  // namespace

const std::string& ScannedRecord::lineWithRole(LineRole role) const {
  // A negative index (no line with that role) or one past the read lines yields kNoLine.
  const int at = section->lineWithRole(role);
  return at < 0 || static_cast<std::size_t>(at) >= lines.size() ? kNoLine : lines[at];
}

std::string ScannedRecord::key() const {
  std::string key;
  // Stops at the shorter of the catalogue's lines and the read lines. For example, key lines "A12"
  // and "2024" give "A12/2024"; if every key line is empty, the result falls back to "record N".
  for (std::size_t l = 0; l < section->lines.size() && l < lines.size(); ++l) {
    if (!section->lines[l].key) continue;
    if (!key.empty()) key += "/";
    key += lines[l];
  }
  return key.empty() ? "record " + std::to_string(number) : key;
}

ExportHeader readExportHeader(const exportfile::ExportSource& source) {
  auto reader = exportfile::ExportReader::open(source);
  return readHeader(*reader);
}

ExportHeader scanExportFile(const exportfile::ExportSource& source, SectionVisitor& visitor) {
  auto reader = exportfile::ExportReader::open(source);
  const ExportHeader header = readHeader(*reader);
  // The header is returned only after every section has been read, so a structure error anywhere
  // throws before it is returned.
  for (const SectionSpec& section : exportfile::catalogue::sections()) readSection(*reader, section, &visitor);
  return header;
}

void scanExportSection(const std::string& path, const std::string& sectionName, SectionVisitor& visitor) {
  auto reader = exportfile::ExportReader::openFile(path);
  // Read only to move past the two header lines; the values are discarded.
  readHeader(*reader);
  for (const SectionSpec& section : exportfile::catalogue::sections()) {
    const bool wanted = section.name == sectionName;
    readSection(*reader, section, wanted ? &visitor : nullptr);
    // Stops right after the wanted section. A name matching no section reads the whole file
    // without visiting any record.
    if (wanted) return;
  }
}

}  // namespace migration_check
