// EstraiArchiviC: phase one of the migration. The importer starts it with the export
// file's path in double quotes, plus " -m" for a multi-company installation, and then
// looks only at whether that file exists.
#include <wx/app.h>
#include <wx/msgdlg.h>

#include "extractor/core/command_line.h"
#include "extractor/core/section_writer_registry.h"
#include "extractor/window/form1.h"
#include "platform/file_size_signal.h"
#include "platform/kaltro_settings.h"
#include "platform/legacy_settings.h"

class EstraiArchiviApp : public wxApp {
 public:
  bool OnInit() override {
    platform::ignoreFileSizeSignal();
    // A section without a writer would end every export early with a file that looks
    // complete: such a build must not run at all.
    try {
      extractor::sectionWriters().requireEverySection();
    } catch (const std::logic_error& e) {
      wxMessageBox(wxString::FromUTF8(e.what()), wxString::FromUTF8(Form1::kWarningCaption), wxOK | wxICON_ERROR);
      return false;
    }
    // The command line is ours to parse (wxApp's parser would reject "-m").
    std::vector<std::string> arguments;
    std::vector<const char*> pointers;
    for (int i = 0; i < argc; ++i) arguments.push_back(argv[i].utf8_string());
    for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
    const extractor::CommandLine commandLine =
        extractor::parseCommandLine(extractor::commandLineText(static_cast<int>(pointers.size()), pointers.data()));

    platform::LegacySettings settings;
    try {
      settings = platform::readLegacySettings();
    } catch (const platform::SettingsFileError& error) {
      // Settings the user named and we cannot read: said, never replaced by a guess.
      wxMessageBox(wxString::FromUTF8(error.what()), wxString::FromUTF8(Form1::kWarningCaption), wxOK | wxICON_WARNING);
      return false;
    }
    auto* form = new Form1(commandLine, settings);
    if (settings.installationFolder.empty()) {
      form->warningBox(
          "Impossibile trovare la cartella in cui è installato Dunvex contabilità. Verificare che il programma "
          "sia stato installato. E' possibile digitare manualmente la cartella.");
    }
    form->Show();
    return true;
  }
};

wxIMPLEMENT_APP(EstraiArchiviApp);
