#include "importer/core/run_state.h"

namespace importer {

bool AdvanceProgress(RunState& state) {
  ++state.progressCounter;
  // Repainting is synchronous and costs more than a record: every hundredth is enough.
  if (state.progressCounter % 100 != 0) return false;
  return state.progressCounter <= state.progressRange;
}

}  // namespace importer
