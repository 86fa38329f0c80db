// What a run empties in the target before its first section: the target's archive
// version (which decides part of the list) and the clearing statements.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace MVDB {
class DatabaseBase;
}

namespace importer {

// VERSIONE_ARCHIVI of the first row of MVER00.
std::int32_t ReadTargetArchiveVersion(MVDB::DatabaseBase& database);

// The statements that empty the target before a run, in order, for a target of that
// archive version (IMPORTAZIONE_MAGAZZINO exists only above version 94).
std::vector<std::string> ClearingStatements(std::int32_t targetArchiveVersion);

}  // namespace importer
