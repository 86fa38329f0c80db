// Where the pre-flight check reads Kaltro's rules from, without touching the user's
// Kaltro folder: a private copy of "Kaltro.fdb", or (multi-company) the template
// "Kaltro.fbk" restored privately, as every company the run creates will have it. The
// copy lives in the caller's scratch folder and is attached through the embedded
// engine with a read-only transaction; it is removed before returning.
#pragma once

#include <string>

#include "migration_check/check/kaltro_rules.h"

namespace migration_check {

struct RulesSource {
  std::string kaltroFolder;    // the user's, with its trailing separator
  bool multiCompany = false;   // "Aziende.fdb" there: the rules are the template's
  std::string templateBackup;  // "Kaltro.fbk" of a multi-company run
  std::string scratchFolder;   // a private folder of the caller's, with its trailing separator
};

// Throws (fbclient, std::runtime_error) when the database cannot be copied, restored or read.
KaltroRules readKaltroRulesPrivately(const RulesSource& source);

}  // namespace migration_check
