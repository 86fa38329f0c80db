// What the complete migration is checked against in the target database: every table the
// run writes, with the rows shown column by column, and the sequences it restarts.
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct TargetTable {
  std::string name;
  std::string where;  // the representative rows shown column by column
};

// In the order the run fills them.
const std::vector<TargetTable>& targetTables();
const std::vector<std::string>& targetSequences();

// The target as text: one block per table ("[TABLE] rows N, where ..." then the rows),
// then "[sequences]" with "NAME = value" lines. Blocks end with an empty line.
std::vector<std::pair<std::string, std::string>> describeTarget(const std::string& databaseFile);

}  // namespace e2e
