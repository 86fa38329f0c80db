/*
 * Shows the importer's modal message boxes, and first echoes each text to stderr. Error and info
 * boxes go through showBox to a stock wxMessageDialog. The success box is SuccessDialog, built by
 * hand to add a button that opens the record. Every box has no parent window, takes the program
 * title as caption and blocks in ShowModal until it is closed.
 */
#include "importer/window/message_boxes.h"

#include <cstdio>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "importer/window/program_texts.h"

namespace importer {

namespace {
// icon is a wx icon style ORed with wxOK. The dialog lives on the stack, so it is gone once
// ShowModal returns.
void showBox(const std::string& text, long icon) {
  // Also on stderr: whoever started the program from a terminal or a script sees why
  // it stopped, without reading the screen.
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  wxMessageDialog box(nullptr, wxString::FromUTF8(text), wxString::FromUTF8(kProgramTitle), wxOK | icon);
  box.ShowModal();
}
}  // namespace

// The success box's "Apri il verbale" opens the record and leaves the box open.
namespace {
class SuccessDialog : public wxDialog {
 public:
  SuccessDialog(const std::string& text, const std::string& recordPath)
      : wxDialog(nullptr, wxID_ANY, wxString::FromUTF8(kProgramTitle)), recordPath_(recordPath) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* message = new wxBoxSizer(wxHORIZONTAL);
    message->Add(new wxStaticBitmap(this, wxID_STATIC, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX)),
                 0, wxALL, 10);
    message->Add(new wxStaticText(this, wxID_STATIC, wxString::FromUTF8(text)), 1, wxALL | wxALIGN_CENTER_VERTICAL, 10);
    top->Add(message, 1, wxGROW);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    if (!recordPath_.empty()) {
      // The button exists only when a record path was given. Its handler never ends the modal
      // loop, which is why the box stays open.
      auto* open = new wxButton(this, wxID_ANY, "&Apri il verbale");
      open->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (!wxLaunchDefaultApplication(wxString::FromUTF8(recordPath_)))
          wxLaunchDefaultBrowser("file://" + wxString::FromUTF8(recordPath_));
      });
      buttons->Add(open, 0, wxALL, 5);
    }
    // The spacer takes the free width, which pushes OK to the right edge, away from the open
    // button.
    buttons->AddStretchSpacer(1);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    buttons->Add(ok, 0, wxALL, 5);
    top->Add(buttons, 0, wxGROW | wxALL, 5);
    SetSizerAndFit(top);
    ok->SetDefault();
    ok->SetFocus();
    // Escape and the window's close box end the dialog with wxID_OK, as the button does.
    SetEscapeId(wxID_OK);
    Centre();
  }

 private:
  std::string recordPath_;
};
}  // namespace

void ShowErrorBox(const std::string& utf8Text) { showBox(utf8Text, wxICON_ERROR); }

void ShowSuccessBox(const std::string& utf8Text, const std::string& recordPath) {
  std::fprintf(stderr, "%s\n", utf8Text.c_str());
  std::fflush(stderr);
  SuccessDialog box(utf8Text, recordPath);
  box.ShowModal();
}

void ShowInfoBox(const std::string& utf8Text) { showBox(utf8Text, wxICON_INFORMATION); }

}  // namespace importer
