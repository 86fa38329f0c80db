// The product's version, as the migration record and the programs name it.
#pragma once

namespace platform {

inline constexpr const char* kProductVersion = "1.4.0";

}  // namespace platform
