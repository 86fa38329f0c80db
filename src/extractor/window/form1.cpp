#include "extractor/window/form1.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include "extractor/core/export_origin.h"
#include "extractor/core/extraction_error.h"
#include "extractor/core/extraction_run.h"
#include "extractor/core/legacy_installation.h"

const char Form1::kWarningCaption[] = "Esportazione dati Dunvex contabilità";
const char Form1::kQuestionCaption[] = "Importazione archivi Dunvex contabilità";

namespace {

// The window was drawn in twips; at the usual 96 dpi a pixel is 15 twips.
int px(int twips) { return twips / 15; }
wxPoint at(int left, int top) { return wxPoint(px(left), px(top)); }
wxSize sized(int width, int height) { return wxSize(px(width), px(height)); }

wxString fromUtf8(const std::string& text) { return wxString::FromUTF8(text); }

// Reports use CR LF; a GTK text box would show the CR as a glyph.
wxString forDisplay(const std::string& text) {
  wxString shown = fromUtf8(text);
  shown.Replace("\r\n", "\n");
  return shown;
}

// Leaves "Procedi" after the user closed the window during an export: the core drops
// the unfinished output on its way out, as for any error, and the window then closes
// quietly.
struct ExportCancelled : std::exception {
  const char* what() const noexcept override { return "cancelled"; }
};

}  // namespace

Form1::Form1(const extractor::CommandLine& commandLine, const platform::LegacySettings& settings)
    : wxFrame(nullptr, wxID_ANY, fromUtf8("Importa dati Dunvex contabilità - prima parte"), wxDefaultPosition,
              sized(10275, 7125)),
      commandLine_(commandLine),
      settings_(settings) {
  SetName("Form1");
  auto* panel = new wxPanel(this, wxID_ANY);
  // The controls were laid out for an 8-point sans-serif face; the desktop's larger
  // default would cut the folder label short.
  panel->SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS)));

  Label1 = new wxStaticText(panel, wxID_ANY,
                            fromUtf8("Questa è la prima parte del trasferimento dati. Gli archivi dovrebbero "
                                     "trovarsi nella cartella specificata più in basso. E' possibile modificare il "
                                     "percorso, ma normalmente non dovrebbe essere necessario."),
                            at(240, 240), sized(9855, 855), wxST_NO_AUTORESIZE, "Label1");
  Label1->SetFont(wxFont(wxFontInfo(9.75).Family(wxFONTFAMILY_SWISS).FaceName("MS Sans Serif")));
  Label1->Wrap(px(9855));

  // One line at its natural width in a slightly smaller face: the desktop's fonts run
  // wider than the one the 3135 twips were drawn for, and a wrapped line would be cut.
  Label2 = new wxStaticText(panel, wxID_ANY, fromUtf8("Cartella di installazione Dunvex contabilità"),
                            at(240, 1320), wxDefaultSize, 0, "Label2");
  Label2->SetFont(wxFont(wxFontInfo(7).Family(wxFONTFAMILY_SWISS)));
  Label2->SetSize(Label2->GetBestSize());
  txtDirectory = new wxTextCtrl(panel, wxID_ANY, fromUtf8(settings.installationFolder), at(3480, 1320),
                                sized(6495, 405), 0, wxDefaultValidator, "txtDirectory");
  Command1 = new wxButton(panel, wxID_ANY, "Procedi", at(2880, 2040), sized(1935, 615), 0, wxDefaultValidator,
                          "Command1");
  lblAvanzamento = new wxStaticText(panel, wxID_ANY, wxEmptyString, at(5160, 2040), sized(3015, 375),
                                    wxST_NO_AUTORESIZE, "lblAvanzamento");
  txtErrore = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, at(240, 3000), sized(9735, 3855),
                             wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL, wxDefaultValidator, "txtErrore");
  txtErrore->Hide();

  // The legacy program stored its folder with a trailing backslash; ours ends in the
  // platform's separator.
  if (!settings.installationFolder.empty()) {
    txtDirectory->ChangeValue(fromUtf8(extractor::withTrailingSeparator(settings.installationFolder)));
  }

  Command1->Bind(wxEVT_BUTTON, &Form1::onProcedi, this);
  Bind(wxEVT_CLOSE_WINDOW, &Form1::onClose, this);
}

void Form1::warningBox(const std::string& message) {
  wxMessageBox(fromUtf8(message), fromUtf8(kWarningCaption), wxOK | wxICON_WARNING, this);
}

void Form1::errorBox(const std::string& message) { warningBox(message); }

void Form1::infoBox(const std::string& message) {
  wxMessageBox(fromUtf8(message), fromUtf8(kWarningCaption), wxOK | wxICON_INFORMATION, this);
}

bool Form1::askYesNo(const std::string& message) {
  return wxMessageBox(forDisplay(message), fromUtf8(kQuestionCaption), wxYES_NO | wxICON_WARNING, this) == wxYES;
}

void Form1::statusText(const std::string& text) {
  lblAvanzamento->SetLabel(fromUtf8(text));
  // Repaint and react to input (also to a close request) while the export runs.
  wxTheApp->Yield(true);
  if (closeRequested_) throw ExportCancelled();
}

void Form1::busy(bool on) { busyCursor_.set(on); }

void Form1::precheckReport(const std::string& report) {
  txtErrore->ChangeValue(forDisplay(report));
  txtErrore->Show();
  Command1->Disable();
  busyCursor_.clear();
}

void Form1::onProcedi(wxCommandEvent&) {
  // The button stays enabled during an export (the window processes events every 100
  // records); a second click must not start a second export on the same file.
  if (running_) return;

  std::string folder = txtDirectory->GetValue().utf8_string();
  if (!folder.empty()) {
    folder = extractor::withTrailingSeparator(folder);
    txtDirectory->ChangeValue(fromUtf8(folder));
  }

  extractor::ExtractionRequest request;
  request.folder = folder;
  request.outputPath = commandLine_.outputPath;
  request.multiCompanyRequest = commandLine_.multiCompanyRequest;
  request.options.retailSalesModule = settings_.retailSalesModule;

  running_ = true;
  try {
    const extractor::ExtractionOutcome outcome = extractor::runExtraction(request, *this);
    running_ = false;
    switch (outcome) {
      case extractor::ExtractionOutcome::Exported:
        // The user may have typed another folder than the settings' one: the importer
        // reconciles with the archives of this one.
        extractor::writeExportOrigin(commandLine_.outputPath, folder);
        endProgram();
        return;
      case extractor::ExtractionOutcome::PrecheckFailed:
        if (closeRequested_) endProgram();
        return;
      default:
        warningBox(extractor::outcomeMessage(outcome));
        if (closeRequested_) endProgram();
        return;
    }
  } catch (const ExportCancelled&) {
  } catch (const extractor::ExtractionRefused& refused) {
    // Refused before anything was written: the user may pick another folder.
    running_ = false;
    warningBox(refused.what());
    if (closeRequested_) endProgram();
    return;
  } catch (const extractor::TemporaryFileError&) {
    warningBox("Impossibile creare il file temporaneo");
  } catch (...) {
    warningBox(extractor::unexpectedErrorMessage(std::current_exception()));
  }
  running_ = false;
  endProgram();
}

void Form1::onClose(wxCloseEvent& event) {
  if (running_ && event.CanVeto()) {
    // Closing in the middle of an export: stop at the next progress step, which
    // drops the unfinished output.
    closeRequested_ = true;
    event.Veto();
    return;
  }
  Destroy();
}

void Form1::endProgram() {
  busyCursor_.clear();
  Destroy();
}
