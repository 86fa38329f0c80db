// The importer's modal boxes. They carry the program title as caption, have no parent
// and return when the user closes them. The fatal error dialog is fatal_error.h.
#pragma once

#include <string>

namespace importer {

void ShowErrorBox(const std::string& utf8Text);
void ShowInfoBox(const std::string& utf8Text);

// The success box: the text, "OK" and, with a record, "Apri il verbale", which opens the
// migration record in the system's browser and leaves the box open.
void ShowSuccessBox(const std::string& utf8Text, const std::string& recordPath);

}  // namespace importer
