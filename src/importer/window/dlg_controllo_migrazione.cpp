/*
 * Shows the findings of a migration check in a report table and lets the user save the check's
 * text to a file. The constructor writes the report to stderr, then CreateControls builds an intro
 * line, the table and the buttons; which buttons appear depends on whether the check stops the
 * import. The dialog holds a reference to the check, not a copy, so the check must outlive it, and
 * the save handler reads its report at each press. The button with wxID_OK, "Prosegui", is created
 * only when the check does not stop.
 */
#include "importer/window/dlg_controllo_migrazione.h"

#include <cstdio>
#include <fstream>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "importer/window/message_boxes.h"

wxBEGIN_EVENT_TABLE(CDlgControlloMigrazione, wxDialog)
    EVT_BUTTON(CDlgControlloMigrazione::kSaveId, CDlgControlloMigrazione::OnSaveClick) wxEND_EVENT_TABLE()

        const char CDlgControlloMigrazione::kListFileName[] = "Controllo della migrazione.txt";

namespace {

wxString utf8(const std::string& text) { return wxString::FromUTF8(text); }

// A table cell holds one line.
wxString cell(const std::string& text) {
  std::string line;
  // Each newline or carriage return becomes a space, so "a\r\nb" becomes "a  b" with two spaces;
  // UTF-8 multibyte sequences pass unchanged because none of their bytes equals either character.
  for (char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
  return utf8(line);
}

}  // namespace

CDlgControlloMigrazione::CDlgControlloMigrazione(wxWindow* parent, const migration_check::ExportFileCheck& check,
                                                 std::string saveFolder)
    : wxDialog(parent, kDialogId, utf8("Controllo della migrazione"), wxDefaultPosition, wxSize(1000, 500),
               wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_check(check),
      m_saveFolder(std::move(saveFolder)) {
  // The report reaches stderr before any control exists, so it is written even if ShowModal is
  // never called.
  std::fprintf(stderr, "%s", check.report.c_str());
  std::fflush(stderr);
  CreateControls();
  Centre();
}

void CDlgControlloMigrazione::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  const bool stops = m_check.stops();
  auto* intro = new wxStaticText(
      this, wxID_STATIC,
      utf8(stops ? "L'importazione si fermerebbe sui problemi elencati: nulla è stato importato.\n"
                   "Correggerli in Dunvex contabilità come indicato, poi premere di nuovo Procedi."
                 : "L'importazione può proseguire, ma questi dati arriveranno in Kaltro cambiati o non arriveranno.\n"
                   "Prosegui importa i dati così; Annulla lascia Kaltro com'è."));
  top->Add(intro, 0, wxALL, 8);

  m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(980, 340), wxLC_REPORT | wxLC_SINGLE_SEL);
  bool severalCompanies = false;
  // One non-empty company is enough: rows with companies "", "" and "A" give a six-column table,
  // and rows that all have "" give five.
  for (const auto& row : m_check.rows) severalCompanies = severalCompanies || !row.company.empty();
  int column = 0;
  if (severalCompanies) m_list->InsertColumn(column++, "Azienda", wxLIST_FORMAT_LEFT, 60);
  m_list->InsertColumn(column++, "Problema", wxLIST_FORMAT_LEFT, 260);
  m_list->InsertColumn(column++, "Sezione", wxLIST_FORMAT_LEFT, 120);
  m_list->InsertColumn(column++, "Chiave", wxLIST_FORMAT_LEFT, 110);
  m_list->InsertColumn(column++, "Valore", wxLIST_FORMAT_LEFT, 200);
  m_list->InsertColumn(column++, "Come rimediare", wxLIST_FORMAT_LEFT, 380);
  long item = 0;
  for (const auto& row : m_check.rows) {
    int c = 0;
    // The first cell goes through InsertItem and the rest through SetItem with c counting up, so
    // without the company column the group lands in column 0 and every later value shifts left by
    // one, matching the headings inserted above.
    const long at = m_list->InsertItem(item++, severalCompanies ? cell(row.company) : cell(row.group));
    if (severalCompanies) m_list->SetItem(at, ++c, cell(row.group));
    m_list->SetItem(at, ++c, cell(row.section));
    m_list->SetItem(at, ++c, cell(row.key));
    m_list->SetItem(at, ++c, cell(row.value));
    m_list->SetItem(at, ++c, cell(row.remedy));
    // Every effect other than Change is drawn in dark red.
    if (row.effect != migration_check::FindingEffect::Change) m_list->SetItemTextColour(at, wxColour(160, 0, 0));
  }
  top->Add(m_list, 1, wxGROW | wxLEFT | wxRIGHT, 8);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  top->Add(buttons, 0, wxGROW | wxALL, 8);
  buttons->Add(new wxButton(this, kSaveId, utf8("&Salva elenco…")), 0, wxALL, 4);
  buttons->AddStretchSpacer(1);
  wxButton* focus = nullptr;
  // On a stop only Chiudi exists, with wxID_CANCEL, so ShowModal cannot return wxID_OK.
  if (stops) {
    focus = new wxButton(this, wxID_CANCEL, "&Chiudi");
    buttons->Add(focus, 0, wxALL, 4);
  } else {
    buttons->Add(new wxButton(this, wxID_OK, "&Prosegui"), 0, wxALL, 4);
    focus = new wxButton(this, wxID_CANCEL, "&Annulla");
    buttons->Add(focus, 0, wxALL, 4);
  }
  // Return on the focused button never imports by mistake: it closes, or cancels.
  focus->SetDefault();
  focus->SetFocus();
  // Escape ends the dialog with the same id as Chiudi and Annulla.
  SetEscapeId(wxID_CANCEL);
  Layout();
}

void CDlgControlloMigrazione::OnSaveClick(wxCommandEvent&) {
  // The proposed path is kListFileName inside saveFolder; choosing an existing file asks before
  // overwriting it.
  wxFileDialog chooser(this, "Salva elenco", utf8(m_saveFolder), utf8(kListFileName),
                       "File di testo (*.txt)|*.txt|Tutti i file|*", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (chooser.ShowModal() != wxID_OK) return;
  const std::string path = chooser.GetPath().utf8_string();
  // Binary mode writes the report bytes with no newline translation, and trunc drops any older
  // content of the file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << m_check.report;
  out.close();
  // Tested after close(), which sets failbit if the final flush fails; a failed open or write has
  // already set it.
  if (!out) {
    importer::ShowErrorBox("Impossibile scrivere il file " + path);
    return;
  }
  // A successful save is only logged on stderr; no box is shown.
  std::fprintf(stderr, "Elenco salvato: %s\n", path.c_str());
  std::fflush(stderr);
}
