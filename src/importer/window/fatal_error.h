// The end of the importer on an error it cannot go on from: the fatal error dialog
// (CDlgMostraErrore), then exit code 3.
#pragma once

#include <string>

namespace importer {

// The fatal error dialog with the text; returns when it closes (the caller ends the
// process, after what must still be done: the rollback, the way back, the record).
void ShowFatalErrorDialog(const std::string& utf8Text);

// Shows the fatal error dialog with the text and ends the process with exit code 3
// when it closes (by its button or by the window's close box). Never returns.
[[noreturn]] void FatalError(const std::string& utf8Text);

// Ends the process with exit code 3 at once: nothing is committed or cleaned up.
[[noreturn]] void ExitAfterFatalError();

}  // namespace importer
