// What the SQLite connection needs to behave like Access towards the extractor's SQL:
// the text collation "ACCESSTEXT" (case-insensitive, also for accented letters) declared
// on every text column, and the functions LEN and StrComp.
#pragma once

#include <string>

struct sqlite3;

namespace legacy_archive {

constexpr const char* kAccessTextCollation = "ACCESSTEXT";

// Compares two UTF-8 texts as Access does in its general sort order for equality and
// ordering of text: letters without regard to case. Returns <0, 0 or >0.
int compareAccessText(const std::string& a, const std::string& b);

// Registers the collation, LEN and StrComp on the connection; throws std::runtime_error on failure.
void registerAccessFunctions(sqlite3* db);

}  // namespace legacy_archive
