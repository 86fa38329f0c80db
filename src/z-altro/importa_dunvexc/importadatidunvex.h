// The importer's main window: explains the operation, shows the Kaltro archive folder
// and runs the whole migration on "Procedi" (the extractor first, then the import).
// It owns the import run and lends it the window's way of talking to the user.
#pragma once

#include <memory>
#include <string>

#include <wx/frame.h>

#include "z-altro/importa_dunvexc/wx_ui_port.h"

class wxTextCtrl;
class wxButton;
class wxGauge;

namespace importa {
class ImportRun;
}

class ImportadatiDunvex : public wxFrame {
 public:
  static constexpr int kWindowId = 10000;
  static constexpr int kPanelId = 10001;
  static constexpr int kProcediId = 10002;

  ImportadatiDunvex();
  ~ImportadatiDunvex() override;

 private:
  void CreateControls();
  void OnProcediClick(wxCommandEvent& event);

  // The two phases of "Procedi"; false when the user was told why it stops there and the
  // window stays usable. RunImport returns false only when another run holds the target
  // database; a structure error ends the program after its box, and every other error
  // reaches the fatal error dialog.
  bool RunExtractor(const std::string& exportPath, bool multiCompany);
  bool RunImport(const std::string& exportPath, const std::string& kaltroFolder, bool multiCompany);

  wxTextCtrl* m_folderField = nullptr;
  wxButton* m_procediButton = nullptr;
  wxGauge* m_gauge = nullptr;
  importa::WxUiPort m_ui;
  std::unique_ptr<importa::ImportRun> m_run;  // the run of the last "Procedi"

  wxDECLARE_EVENT_TABLE();
};
