// The importer's modal boxes. Both carry the program title as caption, have no parent
// and return when the user closes them.
#pragma once

#include <string>

namespace importa {

void ShowErrorBox(const std::string& utf8Text);
void ShowInfoBox(const std::string& utf8Text);

// Shows the fatal error dialog with the text and ends the process with exit code 3
// when it closes (by its button or by the window's close box). Never returns.
[[noreturn]] void FatalError(const std::string& utf8Text);

// Ends the process with exit code 3 at once: nothing is committed or cleaned up.
[[noreturn]] void ExitAfterFatalError();

}  // namespace importa
