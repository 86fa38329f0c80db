// The progress tick: the gauge moves every 100 records and never beyond its range.
#include <gtest/gtest.h>

#include "importer/core/run_state.h"

namespace {

struct ProgressCase {
  std::int32_t range;
  int records;
  std::vector<std::int32_t> shown;
};

TEST(ProgressTick, ShowsEveryHundredthRecordWithinTheRange) {
  const std::vector<ProgressCase> cases = {
      {0, 250, {}},                 // empty header count: the gauge never moves
      {99, 250, {}},                // the first hundred is already beyond the range
      {100, 250, {100}},            // reaching the range exactly still shows
      {250, 250, {100, 200}},
      {1000, 99, {}},
      {1000, 301, {100, 200, 300}},
  };
  for (const ProgressCase& c : cases) {
    importer::RunState state;
    state.progressRange = c.range;
    std::vector<std::int32_t> shown;
    for (int i = 0; i < c.records; ++i)
      if (importer::AdvanceProgress(state)) shown.push_back(state.progressCounter);
    EXPECT_EQ(shown, c.shown) << "range " << c.range << ", records " << c.records;
    EXPECT_EQ(state.progressCounter, c.records);
  }
}

}  // namespace
