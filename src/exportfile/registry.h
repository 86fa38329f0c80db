// Entries registered by name: the section writers of the extractor, the section
// importers of the importer and the commands of migra_dunvex are each kept in one.
//
// Registry<Entry> holds one entry per name. SectionRegistryOf<Entry> is a Registry of
// one procedure per section of the export file that can say which sections of the
// catalogue have none: the programs check their registries at start, because a section
// without its procedure would end an export or an import early and pass for complete.
//
// A registry is filled before its first lookup and only read afterwards; it does no
// locking of its own.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "exportfile/section_catalogue.h"

namespace exportfile {

template <typename Entry>
class Registry {
 public:
  // A second entry for the same name replaces the first.
  void add(const std::string& name, Entry entry) { entries_[name] = std::move(entry); }

  // nullptr when nothing is registered under the name.
  const Entry* find(const std::string& name) const {
    const auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
  }

  // Every entry, by name in alphabetical order.
  const std::map<std::string, Entry>& entries() const { return entries_; }

 private:
  std::map<std::string, Entry> entries_;
};

template <typename Entry>
class SectionRegistryOf : public Registry<Entry> {
 public:
  // `procedure` says what the entries do, for the message of requireEverySection
  // ("scrittura", "importazione").
  explicit SectionRegistryOf(std::string procedure) : procedure_(std::move(procedure)) {}

  // The sections of the file order without an entry, in that order.
  std::vector<std::string> missingSections() const {
    std::vector<std::string> missing;
    for (const catalogue::SectionSpec& section : catalogue::sections()) {
      if (this->find(section.name) == nullptr) missing.push_back(section.name);
    }
    return missing;
  }

  // Throws std::logic_error "Errore interno: nessuna procedura di <procedure> registrata
  // per le sezioni A, B" naming them, when there are any.
  void requireEverySection() const {
    std::string names;
    for (const std::string& name : missingSections()) names += (names.empty() ? "" : ", ") + name;
    if (names.empty()) return;
    throw std::logic_error("Errore interno: nessuna procedura di " + procedure_ + " registrata per le sezioni " +
                           names);
  }

 private:
  std::string procedure_;
};

// The registry that `fill` fills, made on the first call and kept for the life of the
// program (the build generates one such fill function per registry of sections).
template <typename RegistryType, void (*fill)(RegistryType&)>
const RegistryType& filledOnce() {
  static const RegistryType registry = [] {
    RegistryType filled;
    fill(filled);
    return filled;
  }();
  return registry;
}

}  // namespace exportfile
