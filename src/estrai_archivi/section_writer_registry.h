// Section writers by section name. The export driver walks the sections in file order
// and asks this registry for each one's writer.
//
// Writers live in sections/*.cpp, one file per group of sections. Each file defines its
// registration function with ESTRAI_SECTION_WRITERS(<file name without .cpp>); the build
// generates the call of every such function, so adding a file registers its writers
// without touching any other file:
//
//   // sections/warehouse.cpp
//   ESTRAI_SECTION_WRITERS(warehouse) {
//     registry.add("Magazzino", [](ExportContext& context) { ... });
//   }
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace estrai {

class ExportContext;

using SectionWriter = std::function<void(ExportContext& context)>;

class SectionWriterRegistry {
 public:
  // A second writer for the same section replaces the first.
  void add(const std::string& section, SectionWriter writer);
  // nullptr when no writer is registered for the section.
  const SectionWriter* find(const std::string& section) const;

  // The sections of the file order without a writer, in that order.
  std::vector<std::string> missingSections() const;
  // Throws std::logic_error naming them when there are any. The programs call it at
  // start on sectionWriters(), and the export driver on the registry it is given.
  void requireEverySection() const;

 private:
  std::map<std::string, SectionWriter> writers_;
};

// Every writer of sections/*.cpp, registered once.
const SectionWriterRegistry& sectionWriters();

}  // namespace estrai

#define ESTRAI_SECTION_WRITERS(group) \
  void estrai_register_section_writers_##group(::estrai::SectionWriterRegistry& registry)
