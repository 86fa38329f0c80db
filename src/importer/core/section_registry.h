// The section importers, keyed by section name. Every file in sections/ registers the
// importers of its sections through one function,
// importer::sections::register_<file stem>(SectionRegistry&), which the build collects into
// the registry automatically: adding a section means adding a file there and nothing else.
// Sections the catalogue marks generic at the import end (Procedure::Generic) are
// registered by all() itself, with no hooks.
#pragma once

#include <functional>

#include "exportfile/registry.h"
#include "importer/core/section_context.h"

namespace importer {

using SectionImporter = std::function<void(SectionContext&)>;

// add, find, missingSections and requireEverySection (exportfile/registry.h). A second
// registration of a name replaces the first (the build order of sections/ is not
// meaningful, so do not rely on that). The programs call requireEverySection() at start
// on all(), and every import run on the registry it is given: a run that stopped at a
// section without an importer would commit a partial import as a finished one.
class SectionRegistry : public exportfile::SectionRegistryOf<SectionImporter> {
 public:
  SectionRegistry() : SectionRegistryOf("importazione") {}

  // The registry with every importer of sections/ in it.
  static const SectionRegistry& all();
};

}  // namespace importer
