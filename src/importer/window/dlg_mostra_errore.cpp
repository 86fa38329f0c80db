/*
 * Shows an unexpected error in a read-only multi-line field and lets the user copy it or close the
 * dialog. The caller sets the text with SetMessage before ShowModal; OnInitDialog moves it into
 * the field and replaces the title with the program title. Copy puts a heading line with program,
 * version, date and time, followed by the field, on the clipboard and reports the outcome in a
 * message box. Close ends the modal loop with wxID_CLOSE.
 */
#include "importer/window/dlg_mostra_errore.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/datetime.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "importer/window/message_boxes.h"
#include "importer/window/program_texts.h"

wxBEGIN_EVENT_TABLE(CDlgMostraErrore, wxDialog)
  EVT_INIT_DIALOG(CDlgMostraErrore::OnInitDialog)
  EVT_BUTTON(wxID_COPY, CDlgMostraErrore::OnCopyClick)
  EVT_BUTTON(wxID_CLOSE, CDlgMostraErrore::OnCloseClick)
wxEND_EVENT_TABLE()

CDlgMostraErrore::CDlgMostraErrore(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                   const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
  CreateControls();
  // Fit sizes the window to its controls and SetSizeHints keeps the user from shrinking it below
  // that size.
  GetSizer()->Fit(this);
  GetSizer()->SetSizeHints(this);
  Centre();
}

void CDlgMostraErrore::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);

  auto* heading = new wxBoxSizer(wxHORIZONTAL);
  top->Add(heading, 0, wxALIGN_LEFT | wxALL, 5);
  m_errorIcon = new wxStaticBitmap(this, wxID_STATIC, wxArtProvider::GetBitmap(wxART_ERROR, wxART_MESSAGE_BOX));
  heading->Add(m_errorIcon, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_explanation = new wxStaticText(
      this, wxID_STATIC,
      wxString::FromUTF8("Si è verificato un errore inaspettato. Per questo motivo questo l'esecuzione del "
                         "programma verrà interrotta.\nEcco una descrizione dell'errore:"));
  heading->Add(m_explanation, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

  // The height is 150 dialog units converted to pixels, so it follows the font size; the width -1
  // is left to the sizer.
  m_messageField = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                  wxSize(-1, ConvertDialogToPixels(wxSize(0, 150)).y),
                                  wxTE_MULTILINE | wxTE_READONLY);
  top->Add(m_messageField, 1, wxGROW | wxALL, 5);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  top->Add(buttons, 0, wxGROW | wxALL, 5);
  m_copyButton = new wxButton(this, wxID_COPY, "&Copy");
  buttons->Add(m_copyButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  buttons->AddStretchSpacer(1);
  m_closeButton = new wxButton(this, wxID_CLOSE, "&Close");
  buttons->Add(m_closeButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

  // The stock ids give the buttons their platform behaviour; the labels are the
  // program's own Italian ones.
  m_copyButton->SetLabel("Copia");
  m_closeButton->SetLabel("Chiudi");
}

void CDlgMostraErrore::OnInitDialog(wxInitDialogEvent& event) {
  // The text is moved here rather than in the constructor because SetMessage is only called after
  // construction.
  m_messageField->SetValue(m_message);
  // Whatever title the constructor received is replaced at this point.
  SetTitle(wxString::FromUTF8(importer::kProgramTitle));
  // Skip lets wxWidgets' own init-dialog handling run as well.
  event.Skip();
}

wxString CDlgMostraErrore::ClipboardText() const {
  const wxDateTime now = wxDateTime::Now();
  // The text is read from the field, not from m_message, so the clipboard gets exactly what the
  // dialog shows; date and time use the current locale's format.
  return wxString::FromUTF8(importer::kProgramTitle) + " versione " + importer::kProgramVersion + " - " +
         "MESSAGGIO DI ERRORE" + " - " + now.FormatDate() + " " + now.FormatTime() + "\n" +
         m_messageField->GetValue();
}

void CDlgMostraErrore::OnCopyClick(wxCommandEvent&) {
  const wxString text = ClipboardText();
  if (wxTheClipboard->Open()) {
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
    // Keep the text available once the process has ended.
    wxTheClipboard->Flush();
    importer::ShowInfoBox("Il messaggio di errore e' stato copiato negli Appunti");
  } else {
    importer::ShowErrorBox("Impossibile copiare il messaggio di errore negli Appunti");
  }
}

// The dialog returns wxID_CLOSE, not wxID_OK or wxID_CANCEL, for this button.
void CDlgMostraErrore::OnCloseClick(wxCommandEvent&) { EndModal(wxID_CLOSE); }
