// The custom print layouts. StampaPersonalizzata leaves out four rows of the legacy
// layouts that Kaltro lays out by itself (rows area of delivery notes and accompanying
// invoices); its count line counts only the rows written. StampaPersonalizzata2 is a
// plain catalogue section.
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "legacy_archive/snapshot.h"
#include "extractor/core/export_context.h"
#include "extractor/core/generic_section_writer.h"
#include "extractor/core/layout_exclusions.h"

namespace extractor {
namespace {

namespace catalogue = exportfile::catalogue;
using exportfile::LegacyType;
using exportfile::LegacyValue;

struct ExcludedLayoutRow {
  const char* documentType;
  const char* headerOrRows;
  std::int64_t order;
};

constexpr std::array<ExcludedLayoutRow, 4> kExcludedRows = {{
    {"B_", "R", 300},
    {"B_", "T", 2100},
    {"FA", "R", 150},
    {"FA", "T", 5400},
}};

bool isText(const LegacyValue& v) { return v.type == LegacyType::Text || v.type == LegacyType::Memo; }

// A whole number held by the value, whatever numeric type the archive gave it.
std::optional<std::int64_t> wholeNumber(const LegacyValue& v) {
  switch (v.type) {
    case LegacyType::Byte:
    case LegacyType::Integer:
    case LegacyType::Long: return v.integer;
    case LegacyType::Currency:
    case LegacyType::Single:
    case LegacyType::Double:
      if (v.number == static_cast<double>(static_cast<std::int64_t>(v.number))) return static_cast<std::int64_t>(v.number);
      return std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace

bool isExcludedLayoutRow(legacy_archive::Snapshot& row) {
  const LegacyValue type = row.field("TipoDocumento");
  const LegacyValue part = row.field("TestataRighe");
  const std::optional<std::int64_t> order = wholeNumber(row.field("NumeroOrdine"));
  if (!isText(type) || !isText(part) || !order) return false;
  for (const ExcludedLayoutRow& excluded : kExcludedRows) {
    if (type.text == excluded.documentType && part.text == excluded.headerOrRows && *order == excluded.order) return true;
  }
  return false;
}

namespace {

void writeLayouts(const catalogue::SectionSpec& section, ExportContext& context) {
  auto rows = context.archive().openQuery(section.legacyQuery);
  long written = 0;
  // The count line comes before the records, so the excluded rows are counted first.
  for (; !rows->eof(); rows->moveNext()) {
    if (!isExcludedLayoutRow(*rows)) ++written;
  }
  if (rows->recordCount() > 0) rows->moveFirst();

  context.openSection(section, written);
  for (; !rows->eof(); rows->moveNext()) {
    if (!isExcludedLayoutRow(*rows)) writeRecordLines(context, section, *rows);
    context.recordWritten();
  }
  rows->close();
}

}  // namespace
}  // namespace extractor

namespace extractor::sections {

void register_print_layouts(SectionWriterRegistry& registry) {
  const exportfile::catalogue::SectionSpec* layouts = exportfile::catalogue::findSection("StampaPersonalizzata");
  if (layouts == nullptr) throw std::logic_error("no catalogue section StampaPersonalizzata");
  registry.add("StampaPersonalizzata",
               [layouts](extractor::ExportContext& context) { extractor::writeLayouts(*layouts, context); });
}

}  // namespace extractor::sections
