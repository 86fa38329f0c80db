// The fatal error dialog: the error text in a scrollable field, a button that copies it
// to the clipboard under a heading naming program, version and time, and a close
// button. Whoever shows it ends the process once it closes.
#pragma once

#include <wx/dialog.h>

class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;
class wxButton;

class CDlgMostraErrore : public wxDialog {
 public:
  static constexpr int kDialogId = 10321;

  CDlgMostraErrore(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                   long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);

  void SetMessage(const wxString& message) { m_message = message; }
  const wxString& GetMessage() const { return m_message; }

  // The text the copy button puts on the clipboard (heading line, then the field).
  wxString ClipboardText() const;

 private:
  void CreateControls();
  void OnInitDialog(wxInitDialogEvent& event);
  void OnCopyClick(wxCommandEvent& event);
  void OnCloseClick(wxCommandEvent& event);

  wxStaticBitmap* m_errorIcon = nullptr;
  wxStaticText* m_explanation = nullptr;
  wxTextCtrl* m_messageField = nullptr;
  wxButton* m_copyButton = nullptr;
  wxButton* m_closeButton = nullptr;
  wxString m_message;

  wxDECLARE_EVENT_TABLE();
};
