// Every user table and sequence of a Firebird database as text, for comparing two
// databases that should hold the same data: each table's rows in primary-key order (all
// non-BLOB columns when it has no key), every column by name, BLOBs by content (their ids
// differ from one database to another), then the value of every sequence.
#pragma once

#include <string>

namespace cli_test {

// Read with isql-fb through the embedded engine, as user MERVO.
std::string DumpDatabase(const std::string& databaseFile, const std::string& scratchDir);

}  // namespace cli_test
