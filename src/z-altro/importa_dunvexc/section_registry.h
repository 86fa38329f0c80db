// The section importers, keyed by section name. Every file in sections/ registers the
// importers of its sections through one function, register_<file stem>(registry), which
// the build collects into the registry automatically: adding a section means adding a
// file there and nothing else.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "z-altro/importa_dunvexc/section_context.h"

namespace importa {

using SectionImporter = std::function<void(SectionContext&)>;

class SectionRegistry {
 public:
  // The registry with every importer of sections/ in it.
  static const SectionRegistry& all();

  // Registers the importer of a section; a second registration of a name replaces the
  // first (the build order of sections/ is not meaningful, so do not rely on that).
  void add(const std::string& section, SectionImporter importer);

  // The importer of a section, or nullptr when none is registered.
  const SectionImporter* find(const std::string& section) const;

  // The sections of the file order without an importer, in that order.
  std::vector<std::string> missingSections() const;
  // Throws std::logic_error naming them when there are any. The programs call it at
  // start on all(), and every import run on the registry it is given: a run that
  // stopped at such a section would commit a partial import as a finished one.
  void requireEverySection() const;

 private:
  std::map<std::string, SectionImporter> importers_;
};

}  // namespace importa
