// The importer's main window: explains the operation, shows the Kaltro archive folder
// and runs the whole migration on "Procedi" (importa::Migration: the extractor first,
// then the import). It owns the migration and lends it the window's way of talking to
// the user.
#pragma once

#include <memory>
#include <string>

#include <wx/frame.h>

#include "z-altro/importa_dunvexc/wx_ui_port.h"

class wxTextCtrl;
class wxButton;
class wxGauge;

namespace importa {
class Migration;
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

  // Phase one of "Procedi": the extractor program, waited for. Returns false after
  // telling the user that it could not be started.
  bool RunExtractor(const std::string& exportPath, bool multiCompany);

  wxTextCtrl* m_folderField = nullptr;
  wxButton* m_procediButton = nullptr;
  wxGauge* m_gauge = nullptr;
  importa::WxUiPort m_ui;
  std::unique_ptr<importa::Migration> m_migration;  // the migration of the last "Procedi"

  wxDECLARE_EVENT_TABLE();
};
