// Page 0: the database definition page of an unencrypted Jet 4 file.
#pragma once

#include <cstdint>

namespace jet4 {

// Fills a page-sized buffer. Bytes 0x18 to 0x97 are stored masked with the fixed
// RC4 key every Jet 4 file uses; all readers unmask them before looking inside.
void buildDatabaseHeader(std::uint8_t* page);

}  // namespace jet4
