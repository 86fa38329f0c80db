// The importer's modal boxes. Both carry the program title as caption, have no parent
// and return when the user closes them.
#pragma once

#include <string>

namespace importer {

void ShowErrorBox(const std::string& utf8Text);
void ShowInfoBox(const std::string& utf8Text);

// The success box: the text, "OK" and, with a record, "Apri il verbale", which opens the
// migration record in the system's browser and leaves the box open.
void ShowSuccessBox(const std::string& utf8Text, const std::string& recordPath);

// The fatal error dialog with the text; returns when it closes (the caller ends the
// process, after what must still be done: the rollback, the way back, the record).
void ShowFatalErrorDialog(const std::string& utf8Text);

// Shows the fatal error dialog with the text and ends the process with exit code 3
// when it closes (by its button or by the window's close box). Never returns.
[[noreturn]] void FatalError(const std::string& utf8Text);

// Ends the process with exit code 3 at once: nothing is committed or cleaned up.
[[noreturn]] void ExitAfterFatalError();

}  // namespace importer
