// The value a Kaltro database's sequence stands at, as the tests read it back after an
// import (GEN_ID(sequence, 0), so reading does not move it).
#pragma once

#include <cstdint>
#include <string>

namespace test_support {

std::int64_t sequenceValue(const std::string& databaseFile, const std::string& sequence);

}  // namespace test_support
