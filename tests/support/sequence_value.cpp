/*
 * Opens its own connection, reads the sequence's current value with a zero-step GEN_ID, then
 * disconnects before returning the parsed number.
 */
#include "sequence_value.h"

#include "test_support.h"

namespace test_support {

std::int64_t sequenceValue(const std::string& databaseFile, const std::string& sequence) {
  auto db = connect(databaseFile);
  const std::int64_t n = std::stoll(db->ExecuteScalarString("SELECT GEN_ID(" + sequence + ", 0) FROM RDB$DATABASE"));
  db->Disconnect();
  return n;
}

}  // namespace test_support
