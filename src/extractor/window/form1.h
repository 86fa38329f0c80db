// The extractor's window: the legacy folder, the "Procedi" button, the progress text and,
// after a failed pre-check, the report. It lends itself to the core as its UiPort.
#pragma once

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "extractor/core/command_line.h"
#include "platform/busy_cursor.h"
#include "platform/legacy_settings.h"
#include "platform/ui_port.h"

class Form1 : public wxFrame, public platform::UiPort {
 public:
  Form1(const extractor::CommandLine& commandLine, const platform::LegacySettings& settings);

  // Captions of the boxes the extractor shows.
  static const char kWarningCaption[];   // "Esportazione dati Dunvex contabilità"
  static const char kQuestionCaption[];  // "Importazione archivi Dunvex contabilità"

  void warningBox(const std::string& message);

  // platform::UiPort
  void errorBox(const std::string& message) override;
  void infoBox(const std::string& message) override;
  bool askYesNo(const std::string& message) override;
  void progressRange(long) override {}
  void progressValue(long) override {}
  void statusText(const std::string& text) override;
  void busy(bool on) override;
  void precheckReport(const std::string& report) override;

 private:
  void onProcedi(wxCommandEvent& event);
  void onClose(wxCloseEvent& event);
  void endProgram();

  extractor::CommandLine commandLine_;
  platform::LegacySettings settings_;

  wxStaticText* Label1;
  wxStaticText* Label2;
  wxTextCtrl* txtDirectory;
  wxButton* Command1;
  wxStaticText* lblAvanzamento;
  wxTextCtrl* txtErrore;

  bool running_ = false;        // "Procedi" is at work (events are processed meanwhile)
  bool closeRequested_ = false; // the user closed the window during an export
  platform::BusyCursor busyCursor_;
};
