// The Access SQL dialect, as far as the extractor's queries use it, made acceptable to
// SQLite. Most of it SQLite takes unchanged (bracketed names, parenthesised join chains,
// aliases, Is Null, DISTINCT, GROUP BY/HAVING); what differs is rewritten token by token,
// never inside string literals.
#pragma once

#include <string>
#include <vector>

namespace legacy_archive {

struct TranslatedSql {
  std::string sql;                       // for SQLite
  std::vector<std::string> identifiers;  // every name the text mentions, for lazy table loading
};

// Rewrites: "double-quoted" strings to 'single-quoted' ones, True/False to -1/0 (Access
// stores Yes as -1), #date# literals to Access day numbers, & to ||.
// Throws ArchiveError::QueryRefused on an unterminated literal or a malformed #date#.
TranslatedSql translateAccessSql(const std::string& accessSql);

}  // namespace legacy_archive
