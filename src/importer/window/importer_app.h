// The importer's application object: refuses to start outside a Kaltro installation
// folder, shows the main window, and turns every error that escapes an event handler or
// the main loop into the fatal error dialog (which ends the process with exit code 3).
#pragma once

#include <wx/app.h>

class ImportaDunvexApp : public wxApp {
 public:
  bool OnInit() override;
  int OnRun() override;
  void HandleEvent(wxEvtHandler* handler, wxEventFunction func, wxEvent& event) const override;
};

wxDECLARE_APP(ImportaDunvexApp);
