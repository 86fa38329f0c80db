#include "z-altro/importa_dunvexc/importadatidunvex.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/host_programs.h"
#include "platform/kaltro_settings.h"
#include "z-altro/importa_dunvexc/error_description.h"
#include "z-altro/importa_dunvexc/message_boxes.h"
#include "z-altro/importa_dunvexc/migration.h"

wxBEGIN_EVENT_TABLE(ImportadatiDunvex, wxFrame)
  EVT_BUTTON(ImportadatiDunvex::kProcediId, ImportadatiDunvex::OnProcediClick)
wxEND_EVENT_TABLE()

ImportadatiDunvex::ImportadatiDunvex()
    : wxFrame(nullptr, kWindowId, wxString::FromUTF8("Importa dati Dunvex contabilità"), wxDefaultPosition,
              wxSize(600, 350), wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX) {
  CreateControls();
  Centre(wxBOTH);
}

ImportadatiDunvex::~ImportadatiDunvex() = default;

void ImportadatiDunvex::CreateControls() {
  auto* panel = new wxPanel(this, kPanelId);
  // The window was laid out for the 8-point face of the Windows dialogs; the desktop's
  // larger default would push the gauge out of the 600 x 350 window.
  panel->SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS)));
  auto* column = new wxBoxSizer(wxVERTICAL);
  panel->SetSizer(column);

  auto* intro = new wxStaticText(panel, wxID_STATIC,
                                 wxString::FromUTF8("Questo programma importerà i dati da una installazione di "
                                                    "Dunvex contabilità in questo computer."));
  intro->Wrap(580);
  column->Add(intro, 0, wxALIGN_LEFT | wxALL, 5);

  auto* warning = new wxStaticText(
      panel, wxID_STATIC,
      wxString::FromUTF8("IMPORTANTE: prima di procedere è necessario avviare Dunvex contabilità ed eseguire il "
                         "menu \"Archivi/Manutenzione\".\nSe non si effettua questa operazione c'è la possibilità "
                         "che si verifichino errori durante l'importazione."));
  warning->SetForegroundColour(wxColour(255, 0, 0));
  warning->Wrap(580);
  column->Add(warning, 0, wxALIGN_LEFT | wxALL, 5);

  auto* folderBox = new wxBoxSizer(wxVERTICAL);
  column->Add(folderBox, 0, wxGROW | wxALL, 5);
  folderBox->Add(new wxStaticText(panel, wxID_STATIC,
                                  wxString::FromUTF8("Questa è la cartella in cui risultano installati gli archivi "
                                                     "di Kaltro:\nè possibile modificarla ma solitamente questo non "
                                                     "è necessario.")),
                 0, wxALIGN_LEFT | wxALL, 5);
  std::string folder;
  try {
    folder = platform::KaltroSettings().archivesFolder();
  } catch (const platform::SettingsFileError& error) {
    // Settings the user named and we cannot read: no guessing with the defaults.
    importa::FatalError(error.what());
  }
  m_folderField = new wxTextCtrl(panel, wxID_ANY, wxString::FromUTF8(folder));
  folderBox->Add(m_folderField, 0, wxGROW | wxALL, 5);

  auto* hint = new wxStaticText(panel, wxID_STATIC,
                                wxString::FromUTF8("Premere il pulsante Procedi per effettuare l'importazione. "
                                                   "Questa azione aprirà una nuova finestra in cui sarà possibile "
                                                   "specificare la posizione di installazione di Dunvex "
                                                   "contabilità."));
  hint->Wrap(550);
  column->Add(hint, 0, wxALIGN_LEFT | wxALL, 5);

  column->Add(5, 5, 0, wxALL, 5);
  m_procediButton = new wxButton(panel, kProcediId, "Procedi");
  column->Add(m_procediButton, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  column->Add(5, 5, 0, wxALL, 5);

  m_gauge = new wxGauge(panel, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
  m_gauge->SetValue(0);
  column->Add(m_gauge, 0, wxGROW | wxALL, 5);
  m_ui.attachGauge(m_gauge);

  m_procediButton->SetFocus();
}

void ImportadatiDunvex::OnProcediClick(wxCommandEvent&) {
  m_migration = std::make_unique<importa::Migration>(m_ui, platform::runningExecutableFolder() + "Kaltro.fbk");
  importa::MigrationEnd end;
  try {
    end = m_migration->run(
        m_folderField->GetValue().ToStdString(wxConvUTF8),
        [this](const std::string& exportPath, bool multiCompany) { return RunExtractor(exportPath, multiCompany); });
  } catch (...) {
    // The fatal error dialog also says when the run had already changed the Kaltro
    // folder, and how to put it back.
    const std::string advice = m_migration->restoreAdvice();
    if (advice.empty()) throw;
    importa::FatalError(importa::DescribeException(std::current_exception()) + "\n\n" + advice);
  }
  switch (end) {
    case importa::MigrationEnd::Completed:
      Close(true);
      break;
    case importa::MigrationEnd::ImportStopped:
      importa::ExitAfterFatalError();
    default:
      // Nothing was touched: the window stays, for a new "Procedi".
      break;
  }
}

bool ImportadatiDunvex::RunExtractor(const std::string& exportPath, bool multiCompany) {
  const std::string extractor =
      platform::runningExecutableFolder() + platform::executableFileName("EstraiArchiviC");
  // The extractor's command line is the export path in double quotes, then "-m" for a
  // multi-company installation; passed as separate arguments, never through a shell.
  const wxString quotedPath = "\"" + wxString::FromUTF8(exportPath) + "\"";
  const wxString program = wxString::FromUTF8(extractor);
  const wchar_t* argv[4] = {program.wc_str(), quotedPath.wc_str(), nullptr, nullptr};
  if (multiCompany) argv[2] = L"-m";

  long exitCode = -1;
  if (wxFileName::IsFileExecutable(program)) {
    wxLogNull quiet;
    // Synchronous: every window of the importer is disabled until the extractor ends.
    exitCode = wxExecute(argv, wxEXEC_SYNC);
    // Disabling the windows for the wait took the keyboard focus off "Procedi".
    m_procediButton->SetFocus();
  }
  if (exitCode == -1) {
    importa::ShowErrorBox(
        "Impossibile eseguire il programma di estrazione dei dati dall'archivio di Dunvex contabilita'");
    return false;
  }
  return true;  // the extractor's exit code says nothing: its output file does
}
