// The window of the check made between the extractor and the import
// (migration_check::checkExportFile), titled "Controllo della migrazione": every finding
// in a table (group, section, key, value, how to mend it), with "Salva elenco…" (the
// check's text into a file; the Kaltro folder is the default) and, after a predicted
// stop, "Chiudi"; after changes alone, "Prosegui" and "Annulla". The text is also written
// on stderr, as the message boxes do. ShowModal() returns wxID_OK for "Prosegui" and
// wxID_CANCEL otherwise.
#pragma once

#include <string>

#include <wx/dialog.h>

#include "migration_check/check/export_file_check.h"

class wxListCtrl;

class CDlgControlloMigrazione : public wxDialog {
 public:
  static constexpr int kDialogId = 10330;
  static constexpr int kSaveId = 10331;

  // saveFolder: where "Salva elenco…" proposes the file (the Kaltro folder).
  CDlgControlloMigrazione(wxWindow* parent, const migration_check::ExportFileCheck& check, std::string saveFolder);

  // The file name "Salva elenco…" proposes.
  static const char kListFileName[];

 private:
  void CreateControls();
  void OnSaveClick(wxCommandEvent& event);

  const migration_check::ExportFileCheck& m_check;
  std::string m_saveFolder;
  wxListCtrl* m_list = nullptr;

  wxDECLARE_EVENT_TABLE();
};
