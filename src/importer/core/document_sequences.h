// The two sequences the seven document kinds share, restarted by the run after the
// document transaction's last section with the largest ids read (the counters of the
// run state).
#pragma once

#include <cstdint>
#include <string>

namespace importer {

std::string DocumentSequenceStatement(std::int32_t documentCounter);
std::string RowSequenceStatement(std::int32_t rowCounter);

}  // namespace importer
