// The prima nota: entries (PrimanotaDocumenti), their due-date movements and their VAT
// lines.
//
// An entry posted from an invoice names it by CreatoDa ("F_" invoice, "FA" accompanying
// invoice) and idDocumento. Invoices deleted since leave such entries pointing nowhere;
// they go out as "P_" with no document id, so the importer links them to nothing. The
// check looks at the legacy invoice tables themselves, not at the headers exported: an
// invoice kept in the archive but left out of the file (its customer is gone) keeps its
// link.
//
// Movements and VAT lines follow their entry's selection through the catalogue query.
#include <memory>
#include <string>

#include "extractor/core/export_context.h"
#include "extractor/core/generic_section_writer.h"
#include "exportfile/section_catalogue.h"

namespace extractor {
namespace {

namespace catalogue = exportfile::catalogue;
using exportfile::LegacyType;
using exportfile::LegacyValue;

constexpr char kInvoice[] = "F_";
constexpr char kAccompanyingInvoice[] = "FA";
constexpr char kEntryWithoutDocument[] = "P_";

// The two invoice tables, opened on the first entry that needs one and kept open for
// the rest of the section: every seek goes through the "PrimaryKey" index.
class InvoiceLookup {
 public:
  explicit InvoiceLookup(legacy_archive::Archive& archive) : archive_(archive) {}
  ~InvoiceLookup() {
    if (invoices_) invoices_->close();
    if (accompanying_) accompanying_->close();
  }

  // False when the entry's document is gone. A Null id matches nothing, as a seek on
  // Null does.
  bool exists(const std::string& createdBy, const LegacyValue& documentId) {
    std::unique_ptr<legacy_archive::TableRecordset>& table =
        createdBy == kInvoice ? invoices_ : accompanying_;
    if (!table) table = archive_.openTable(createdBy == kInvoice ? "TestataFatture" : "TestataFattAcc");
    if (documentId.isNull()) return false;
    return table->seekPrimaryKey(documentId);
  }

 private:
  legacy_archive::Archive& archive_;
  std::unique_ptr<legacy_archive::TableRecordset> invoices_;
  std::unique_ptr<legacy_archive::TableRecordset> accompanying_;
};

void writeEntries(ExportContext& context) {
  const catalogue::SectionSpec& section = *catalogue::findSection("PrimanotaDocumenti");
  const catalogue::ValueLine& documentLine = section.lines[section.lineWithRole(catalogue::LineRole::EntryDocumentId)];
  const catalogue::ValueLine& createdByLine = section.lines[section.lineWithRole(catalogue::LineRole::EntryCreatedBy)];

  auto rows = beginSection(context, section);
  InvoiceLookup lookup(context.archive());
  for (; !rows->eof(); rows->moveNext()) {
    LegacyValue createdBy = rows->field(createdByLine.archiveField);
    LegacyValue documentId = rows->field(documentLine.archiveField);
    const std::string code = createdBy.isNull() ? "" : createdBy.text;
    if ((code == kInvoice || code == kAccompanyingInvoice) && !lookup.exists(code, documentId)) {
      createdBy = LegacyValue::ofText(LegacyType::Text, kEntryWithoutDocument);
      documentId = LegacyValue::null();
    }

    for (const catalogue::ValueLine& line : section.lines) {
      if (&line == &documentLine) context.writeValueLine(section, line, documentId, *rows);
      else if (&line == &createdByLine) context.writeValueLine(section, line, createdBy, *rows);
      else context.writeValueLine(section, line, rows->field(line.archiveField), *rows);
    }
    context.recordWritten();
  }
  rows->close();
}

}  // namespace
}  // namespace extractor

namespace extractor::sections {

void register_prima_nota(SectionWriterRegistry& registry) {
  registry.add("PrimanotaDocumenti", extractor::writeEntries);
}

}  // namespace extractor::sections
