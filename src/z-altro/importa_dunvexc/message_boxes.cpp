#include "z-altro/importa_dunvexc/message_boxes.h"

#include <cstdio>
#include <cstdlib>

#include <wx/msgdlg.h>

#include "z-altro/importa_dunvexc/dlg_mostra_errore.h"
#include "z-altro/importa_dunvexc/program_texts.h"

namespace importa {

namespace {
void showBox(const std::string& text, long icon) {
  // Also on stderr: whoever started the program from a terminal or a script sees why
  // it stopped, without reading the screen.
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  wxMessageDialog box(nullptr, wxString::FromUTF8(text), wxString::FromUTF8(kProgramTitle), wxOK | icon);
  box.ShowModal();
}
}  // namespace

void ShowErrorBox(const std::string& utf8Text) { showBox(utf8Text, wxICON_ERROR); }

void ShowInfoBox(const std::string& utf8Text) { showBox(utf8Text, wxICON_INFORMATION); }

void ExitAfterFatalError() {
  std::fflush(stdout);
  std::fflush(stderr);
  // At once: an open transaction must not be committed by anything that runs at exit.
  std::_Exit(kFatalExitCode);
}

void FatalError(const std::string& utf8Text) {
  std::fprintf(stderr, "%s\n", utf8Text.c_str());
  std::fflush(stderr);
  {
    CDlgMostraErrore dialog(nullptr, CDlgMostraErrore::kDialogId, "MostraErrore", wxDefaultPosition,
                            wxSize(400, 300));
    dialog.SetMessage(wxString::FromUTF8(utf8Text));
    dialog.ShowModal();
  }
  ExitAfterFatalError();
}

}  // namespace importa
