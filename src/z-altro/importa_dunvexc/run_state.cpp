#include "z-altro/importa_dunvexc/run_state.h"

namespace importa {

bool AdvanceProgress(RunState& state) {
  ++state.progressCounter;
  // Repainting is synchronous and costs more than a record: every hundredth is enough.
  if (state.progressCounter % 100 != 0) return false;
  return state.progressCounter <= state.progressRange;
}

}  // namespace importa
