// Fixed texts of the importer that more than one file shows.
#pragma once

namespace importer {

// Caption of every message box and title of the fatal error dialog.
inline constexpr const char kProgramTitle[] = "Importazione dati Dunvex contabilita'";
inline constexpr const char kProgramVersion[] = "1.0";
// Exit code after a fatal error or a malformed export file.
inline constexpr int kFatalExitCode = 3;

}  // namespace importer
