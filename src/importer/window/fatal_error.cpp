#include "importer/window/fatal_error.h"

#include <cstdio>
#include <cstdlib>

#include "importer/window/dlg_mostra_errore.h"
#include "importer/window/program_texts.h"

namespace importer {

void ExitAfterFatalError() {
  std::fflush(stdout);
  std::fflush(stderr);
  // At once: an open transaction must not be committed by anything that runs at exit.
  std::_Exit(kFatalExitCode);
}

void ShowFatalErrorDialog(const std::string& utf8Text) {
  std::fprintf(stderr, "%s\n", utf8Text.c_str());
  std::fflush(stderr);
  CDlgMostraErrore dialog(nullptr, CDlgMostraErrore::kDialogId, "MostraErrore", wxDefaultPosition, wxSize(400, 300));
  dialog.SetMessage(wxString::FromUTF8(utf8Text));
  dialog.ShowModal();
}

void FatalError(const std::string& utf8Text) {
  ShowFatalErrorDialog(utf8Text);
  ExitAfterFatalError();
}

}  // namespace importer
