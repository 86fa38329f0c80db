// How "migra_dunvex run" would end, as the checks before it predict: exit codes 0, 3
// and 4.
#pragma once

namespace migration_check {

enum class PredictedEnd { Completes, ImportStops, ExtractionRefused };

}  // namespace migration_check
