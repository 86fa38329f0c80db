// Section writers by section name. The export driver walks the sections in file order
// and asks this registry for each one's writer.
//
// The sections the catalogue marks generic at the writing end (Procedure::Generic) get
// the generic writer without a registration of their own. The others' writers live in
// sections/*.cpp, one file per group of sections. Each file defines
// extractor::sections::register_<file name without .cpp>(SectionWriterRegistry&); the build
// generates the call of every such function, so adding a file registers its writers
// without touching any other file:
//
//   // sections/print_layouts.cpp
//   namespace extractor::sections {
//   void register_print_layouts(SectionWriterRegistry& registry) {
//     registry.add("StampaPersonalizzata", [](ExportContext& context) { ... });
//   }
//   }  // namespace extractor::sections
#pragma once

#include <functional>

#include "exportfile/registry.h"

namespace extractor {

class ExportContext;

using SectionWriter = std::function<void(ExportContext& context)>;

// add, find, missingSections and requireEverySection (exportfile/registry.h). The
// programs call requireEverySection() at start on sectionWriters(), and the export
// driver on the registry it is given.
class SectionWriterRegistry : public exportfile::SectionRegistryOf<SectionWriter> {
 public:
  SectionWriterRegistry() : SectionRegistryOf("scrittura") {}
};

// Every writer of sections/*.cpp, registered once.
const SectionWriterRegistry& sectionWriters();

}  // namespace extractor
