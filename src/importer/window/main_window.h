// The importer's main window: explains the operation, shows the Kaltro archive folder
// and runs the whole migration on "Procedi" (importer::Migration: the extractor first,
// then the import). It owns the migration and lends it the window's way of talking to
// the user.
#pragma once

#include <memory>
#include <string>

#include <wx/frame.h>

#include "importer/window/wx_ui_port.h"

class wxTextCtrl;
class wxButton;
class wxGauge;

namespace importer {
class Migration;
}
namespace migration_check {
class RunRecord;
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

  // Before the import: the check of the export file (migration_check::checkExportFile),
  // the gauge moving. A predicted stop shows the check's window and stops the run;
  // changes alone show it with "Prosegui" and "Annulla". False: nothing is imported.
  bool CheckExportFile();
  // After the import: the reconciliation (gauge), the record written; false (after the
  // error box) on a difference.
  bool Reconcile();
  // After a stop that left the Kaltro folder changed: offers the way back (the copy taken
  // before the first write) and says how it went; the answer, for the record.
  std::string OfferRestore();
  // Writes the record of the run, when it got that far; its path, or "".
  std::string WriteRecord(int exitCode, const std::string& ending);

  wxTextCtrl* m_folderField = nullptr;
  wxButton* m_procediButton = nullptr;
  wxGauge* m_gauge = nullptr;
  importer::WxUiPort m_ui;
  std::unique_ptr<importer::Migration> m_migration;  // the migration of the last "Procedi"
  std::unique_ptr<migration_check::RunRecord> m_record;  // its record ("verbale")
  std::string m_legacyFolder;                            // the legacy installation the extractor opens
  std::string m_reconciliation;                          // the success box's line
  std::string m_recordPath;                              // the record written, "" before
  bool m_importCommitted = false;                        // a reconciliation found a difference after the import

  wxDECLARE_EVENT_TABLE();
};
