/*
 * Runs registered section writers on an Access fixture archive into a memory buffer with a silent
 * UI, and returns only the text written for the requested sections. With ExportedFirst, CondPag is
 * written before the start offset is taken, so the context has seen it but its text is cut away.
 */
#include "section_export.h"

#include <sstream>
#include <stdexcept>

#include "legacy_archive/archive.h"
#include "extractor/core/export_context.h"
#include "extractor/core/section_writer_registry.h"
#include "exportfile/export_writer.h"
#include "platform/ui_port.h"

namespace test_support {

std::string exportSections(const std::string& mdbPath, const std::vector<std::string>& sections,
                           PaymentConditions conditions) {
  platform::SilentUiPort ui;
  auto archive = legacy_archive::Archive::open(mdbPath);
  std::ostringstream out;
  exportfile::ExportWriter writer(out);
  extractor::ExportContext context(*archive, writer, ui, 0);
  auto write = [&](const std::string& section) {
    const extractor::SectionWriter* writer = extractor::sectionWriters().find(section);
    if (writer == nullptr) throw std::runtime_error("no writer for " + section);
    (*writer)(context);
  };
  if (conditions == PaymentConditions::ExportedFirst) write("CondPag");
  // Everything before this offset (the CondPag text, if any) is dropped from the result.
  const std::string::size_type first = out.str().size();
  for (const std::string& section : sections) write(section);
  // The archive is closed only after every requested section has been written.
  archive->close();
  return out.str().substr(first);
}

std::string lines(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts) out += text + "\r\n";
  return out;
}

}  // namespace test_support
