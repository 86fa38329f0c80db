// What a section writer works with while one archive is exported to one file: the open
// archive, the file's writer, the payment-condition ids of this file, and the progress.
// Made with a ValueTap instead of a writer, it writes nothing and hands every record's
// values to the tap (see value_tap.h): the same writers, queries and row decisions run.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Every section writer reads the archive: the full engine API comes with the context.
#include "legacy_archive/archive.h"
#include "extractor/core/value_tap.h"
#include "extractor/core/written_change.h"
#include "exportfile/export_writer.h"
#include "exportfile/payment_condition_ids.h"
#include "exportfile/section_catalogue.h"
#include "platform/ui_port.h"

namespace extractor {

class ExportContext {
 public:
  // How often the progress text is refreshed (and the window gets to repaint).
  static constexpr long kProgressStep = 100;

  ExportContext(legacy_archive::Archive& archive, exportfile::ExportWriter& writer, platform::UiPort& ui,
                long total);
  ExportContext(legacy_archive::Archive& archive, ValueTap& tap, platform::UiPort& ui, long total);

  legacy_archive::Archive& archive() { return archive_; }
  platform::UiPort& ui() { return ui_; }

  // The section name and its count line (or, with a tap, the tap's beginSection).
  void openSection(const exportfile::catalogue::SectionSpec& section, long count);
  // After the section's writer: the tap's endSection (nothing in the file).
  void closeSection(const exportfile::catalogue::SectionSpec& section);

  // Filled by the CondPag writer, read by every writer of an idCondPag reference.
  exportfile::PaymentConditionIds& paymentConditionIds() { return paymentConditionIds_; }

  // Told of every value line written otherwise than stored; empty: nobody listens.
  void setChangeObserver(std::function<void(const WrittenChange&)> observer) { observer_ = std::move(observer); }

  // Writes one value line of the current row as the catalogue line says (its encoding,
  // the memo form, or a payment-condition reference) and tells the observer when the
  // line lost characters or a reference, or the import's rule will change it. With a
  // tap: keeps the value (Null for a reference the file's CondPag lacks) and hands the
  // record over at its last line.
  void writeValueLine(const exportfile::catalogue::SectionSpec& section, const exportfile::catalogue::ValueLine& line,
                      const exportfile::LegacyValue& value, legacy_archive::Snapshot& row);

  // The memos written so far that held a line equal to the end-of-memo marker (written
  // without those lines), in file order.
  const std::vector<WrittenChange>& memosWithMarker() const { return memosWithMarker_; }

  // Called after every record written: "Avanzamento: written/total" every 100 records.
  void recordWritten();
  long written() const { return written_; }
  long total() const { return total_; }

 private:
  // One change of the current row's value line, told to the observer.
  void tellChange(const exportfile::catalogue::SectionSpec& section, const exportfile::catalogue::ValueLine& line,
                  legacy_archive::Snapshot& row, WrittenChange::Kind kind, std::string shown, long count);
  // The values the import's rules change (see WrittenChange), told to the observer.
  void tellRuleChanges(const exportfile::catalogue::SectionSpec& section, const exportfile::catalogue::ValueLine& line,
                       const exportfile::LegacyValue& value, legacy_archive::Snapshot& row);

  legacy_archive::Archive& archive_;
  exportfile::ExportWriter* writer_ = nullptr;  // null with a tap
  ValueTap* tap_ = nullptr;
  std::vector<exportfile::LegacyValue> record_;  // the tap's record being gathered
  platform::UiPort& ui_;
  exportfile::PaymentConditionIds paymentConditionIds_;
  std::function<void(const WrittenChange&)> observer_;
  std::vector<WrittenChange> memosWithMarker_;
  long total_;
  long written_ = 0;
};

}  // namespace extractor
