#include "importer/window/importer_app.h"

#include <exception>

#include <wx/filefn.h>
#include <wx/image.h>

#include "platform/file_size_signal.h"
#include "platform/program_paths.h"
#include "importer/core/error_description.h"
#include "importer/window/main_window.h"
#include "importer/window/fatal_error.h"
#include "importer/window/message_boxes.h"
#include "importer/core/section_registry.h"

wxIMPLEMENT_APP(ImportaDunvexApp);

bool ImportaDunvexApp::OnInit() {
  platform::ignoreFileSizeSignal();
  SetVendorName("Mervo");
  SetAppName("Kaltro");

  // A section without an importer would end the import early and report success: such
  // a build must not start.
  try {
    importer::SectionRegistry::all().requireEverySection();
  } catch (const std::logic_error& e) {
    importer::FatalError(e.what());
  }

  const std::string kaltro = platform::runningExecutableFolder() + platform::executableFileName("Kaltro");
  if (!wxFileExists(wxString::FromUTF8(kaltro))) {
    importer::ShowErrorBox(
        "Impossibile effettuare l'importazione: questo programma deve essere eseguito dalla stessa cartella in "
        "cui e' installato Kaltro.");
    return false;
  }

  wxImage::AddHandler(new wxXPMHandler);
  wxImage::AddHandler(new wxPNGHandler);
  wxImage::AddHandler(new wxJPEGHandler);
  wxImage::AddHandler(new wxGIFHandler);

  auto* window = new ImportadatiDunvex();
  window->Show(true);
  return true;
}

// Event handlers: standard exceptions, database errors (CDataErrorException) among them,
// end here. Anything else leaves the loop and reaches OnRun.
void ImportaDunvexApp::HandleEvent(wxEvtHandler* handler, wxEventFunction func, wxEvent& event) const {
  try {
    wxApp::HandleEvent(handler, func, event);
  } catch (const std::exception&) {
    importer::FatalError(importer::DescribeException(std::current_exception()));
  }
}

int ImportaDunvexApp::OnRun() {
  try {
    return wxApp::OnRun();
  } catch (...) {
    importer::FatalError(importer::DescribeException(std::current_exception()));
  }
}
