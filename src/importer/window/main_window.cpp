#include "importer/window/main_window.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdio>

#include "migration_check/check/export_file_check.h"
#include "migration_check/check/export_scan.h"
#include "migration_check/verify/reconciliation.h"
#include "migration_check/record/run_record.h"
#include "platform/program_paths.h"
#include "platform/kaltro_settings.h"
#include "extractor/core/export_origin.h"
#include "platform/legacy_settings.h"
#include "platform/kaltro_installation.h"
#include "importer/window/dlg_controllo_migrazione.h"
#include "importer/core/error_description.h"
#include "importer/core/import_run.h"
#include "importer/window/fatal_error.h"
#include "importer/window/message_boxes.h"
#include "importer/core/migration.h"
#include "importer/window/program_texts.h"
#include "importer/core/restore_copy.h"

wxBEGIN_EVENT_TABLE(ImportadatiDunvex, wxFrame)
  EVT_BUTTON(ImportadatiDunvex::kProcediId, ImportadatiDunvex::OnProcediClick)
wxEND_EVENT_TABLE()

ImportadatiDunvex::ImportadatiDunvex()
    : wxFrame(nullptr, kWindowId, wxString::FromUTF8("Importa dati Dunvex contabilità"), wxDefaultPosition,
              wxSize(600, 350), wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX) {
  CreateControls();
  Centre(wxBOTH);
}

ImportadatiDunvex::~ImportadatiDunvex() = default;

void ImportadatiDunvex::CreateControls() {
  auto* panel = new wxPanel(this, kPanelId);
  // The window was laid out for the 8-point face of the Windows dialogs; the desktop's
  // larger default would push the gauge out of the 600 x 350 window.
  panel->SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS)));
  auto* column = new wxBoxSizer(wxVERTICAL);
  panel->SetSizer(column);

  auto* intro = new wxStaticText(panel, wxID_STATIC,
                                 wxString::FromUTF8("Questo programma importerà i dati da una installazione di "
                                                    "Dunvex contabilità in questo computer."));
  intro->Wrap(580);
  column->Add(intro, 0, wxALIGN_LEFT | wxALL, 5);

  auto* warning = new wxStaticText(
      panel, wxID_STATIC,
      wxString::FromUTF8("IMPORTANTE: prima di procedere è necessario avviare Dunvex contabilità ed eseguire il "
                         "menu \"Archivi/Manutenzione\".\nSe non si effettua questa operazione c'è la possibilità "
                         "che si verifichino errori durante l'importazione."));
  warning->SetForegroundColour(wxColour(255, 0, 0));
  warning->Wrap(580);
  column->Add(warning, 0, wxALIGN_LEFT | wxALL, 5);

  auto* folderBox = new wxBoxSizer(wxVERTICAL);
  column->Add(folderBox, 0, wxGROW | wxALL, 5);
  folderBox->Add(new wxStaticText(panel, wxID_STATIC,
                                  wxString::FromUTF8("Questa è la cartella in cui risultano installati gli archivi "
                                                     "di Kaltro:\nè possibile modificarla ma solitamente questo non "
                                                     "è necessario.")),
                 0, wxALIGN_LEFT | wxALL, 5);
  std::string folder;
  try {
    folder = platform::KaltroSettings().archivesFolder();
  } catch (const platform::SettingsFileError& error) {
    // Settings the user named and we cannot read: no guessing with the defaults.
    importer::FatalError(error.what());
  }
  m_folderField = new wxTextCtrl(panel, wxID_ANY, wxString::FromUTF8(folder));
  folderBox->Add(m_folderField, 0, wxGROW | wxALL, 5);

  auto* hint = new wxStaticText(panel, wxID_STATIC,
                                wxString::FromUTF8("Premere il pulsante Procedi per effettuare l'importazione. "
                                                   "Questa azione aprirà una nuova finestra in cui sarà possibile "
                                                   "specificare la posizione di installazione di Dunvex "
                                                   "contabilità."));
  hint->Wrap(550);
  column->Add(hint, 0, wxALIGN_LEFT | wxALL, 5);

  column->Add(5, 5, 0, wxALL, 5);
  m_procediButton = new wxButton(panel, kProcediId, "Procedi");
  column->Add(m_procediButton, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  column->Add(5, 5, 0, wxALL, 5);

  m_gauge = new wxGauge(panel, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
  m_gauge->SetValue(0);
  column->Add(m_gauge, 0, wxGROW | wxALL, 5);
  m_ui.attachGauge(m_gauge);

  m_procediButton->SetFocus();
}

void ImportadatiDunvex::OnProcediClick(wxCommandEvent&) {
  const std::string templateBackup = platform::KaltroInstallation::shippedTemplateBackup();
  m_migration = std::make_unique<importer::Migration>(m_ui, templateBackup);
  m_record.reset();
  m_reconciliation.clear();
  m_recordPath.clear();
  m_importCommitted = false;
  try {
    // The folder the extractor proposes; the one it read replaces it after the export.
    m_legacyFolder = platform::readLegacySettings().installationFolder;
  } catch (const std::exception&) {
    m_legacyFolder.clear();  // the extractor names the settings file it cannot use
  }
  // The reconciliation reads the databases the import wrote: no other run in between.
  m_migration->keepTargetHeld();
  m_migration->before(importer::MigrationStep::Import, [this] { return CheckExportFile(); });
  m_migration->before(importer::MigrationStep::Finish, [this] { return Reconcile(); });
  m_migration->showSuccessWith([this](const std::string& text) {
    importer::ShowSuccessBox(m_reconciliation.empty() ? text : text + "\n\n" + m_reconciliation, m_recordPath);
  });
  importer::MigrationEnd end;
  try {
    end = m_migration->run(
        m_folderField->GetValue().ToStdString(wxConvUTF8),
        [this](const std::string& exportPath, bool multiCompany) { return RunExtractor(exportPath, multiCompany); });
  } catch (...) {
    // The fatal error dialog also says when the run had already changed the Kaltro
    // folder, and how to put it back; then it offers to do so.
    const std::string message = importer::DescribeException(std::current_exception());
    const std::string advice = m_migration->restoreAdvice();
    if (advice.empty() && (m_record == nullptr || !m_record->reached())) throw;
    importer::ShowFatalErrorDialog(advice.empty() ? message : message + "\n\n" + advice);
    if (m_migration->importRun() != nullptr) m_migration->importRun()->rollbackOpenTransaction();
    const std::string answer = advice.empty() ? std::string() : OfferRestore();
    WriteRecord(importer::kFatalExitCode, message + "\n" + (advice.empty() ? "" : advice + "\n") + answer);
    importer::ExitAfterFatalError();
  }
  switch (end) {
    case importer::MigrationEnd::Completed:
      Close(true);
      break;
    case importer::MigrationEnd::ImportStopped: {
      // The error box was shown and the open transaction rolled back.
      const std::string advice = m_migration->restoreAdvice();
      const std::string answer = advice.empty() ? std::string() : OfferRestore();
      WriteRecord(importer::kFatalExitCode, "L'importazione si è fermata su un errore di struttura del file.\n" +
                                               (advice.empty() ? "" : advice + "\n") + answer);
      importer::ExitAfterFatalError();
    }
    case importer::MigrationEnd::Stopped:
      // The check predicted a stop (or the user cancelled), or the reconciliation found a
      // difference after a committed import: the window stays only in the first case.
      if (m_importCommitted) Close(true);
      break;
    default:
      // Nothing was touched: the window stays, for a new "Procedi".
      if (m_record != nullptr && m_record->reached()) WriteRecord(importer::kFatalExitCode, "");
      break;
  }
}

bool ImportadatiDunvex::CheckExportFile() {
  // The folder the extractor really read, when it says so (its user may have changed the
  // one the settings propose).
  if (std::optional<std::string> origin = extractor::takeExportOrigin(m_migration->exportPath())) m_legacyFolder = *origin;
  migration_check::ExportFileCheckRequest request;
  request.exportPath = m_migration->exportPath();
  request.multiCompany = m_migration->multiCompany();
  request.kaltroFolder = m_migration->kaltroFolder();
  request.templateBackup = platform::KaltroInstallation::shippedTemplateBackup();
  bool departmentFromLocation = false;
  if (!request.multiCompany) {
    try {
      departmentFromLocation = migration_check::readExportHeader(request.exportPath).departmentFromLocation;
    } catch (const std::exception&) {
      // The check names a file it cannot read.
    }
  }
  migration_check::RunRecord::Options options;
  if (!request.multiCompany) options.push_back(migration_check::RunRecord::departmentOption(departmentFromLocation));
  options.push_back({"Controllo preliminare", "eseguito sul file di esportazione"});
  m_record = std::make_unique<migration_check::RunRecord>(m_legacyFolder, request.kaltroFolder, "", options);
  m_record->archivesFound(request.multiCompany);

  m_ui.busy(true);
  const migration_check::ExportFileCheck check = migration_check::checkExportFile(request, m_ui);
  m_ui.busy(false);
  m_record->checked(check.report, check.stops());
  if (check.stops()) {
    m_record->faults(check.report);
    WriteRecord(importer::kFatalExitCode, "La migrazione si è fermata al controllo: nulla è stato importato.\n");
    CDlgControlloMigrazione dialog(this, check, request.kaltroFolder);
    dialog.ShowModal();
    m_procediButton->SetFocus();
    return false;
  }
  if (check.changesToTell) {
    CDlgControlloMigrazione dialog(this, check, request.kaltroFolder);
    const bool goOn = dialog.ShowModal() == wxID_OK;
    m_procediButton->SetFocus();
    if (!goOn) {
      // Nothing was written: the user chose to keep Kaltro as it is.
      m_record.reset();
      return false;
    }
  }
  m_record->importStarted();
  return true;
}

bool ImportadatiDunvex::Reconcile() {
  m_record->sectionsMoved(m_migration->importRun()->sectionSummaries());
  migration_check::VerifyRequest request;
  request.legacyFolder = m_legacyFolder;
  request.kaltroFolder = m_migration->kaltroFolder();
  request.multiCompanyRequest = m_migration->multiCompany();
  if (!m_migration->multiCompany()) {
    try {
      request.departmentFromLocation =
          migration_check::readExportHeader(m_migration->exportPath()).departmentFromLocation;
    } catch (const std::exception&) {
      // Decided from the archive and the target, as verify does.
    }
  }
  m_ui.busy(true);
  const migration_check::VerifyResult result = migration_check::runReconciliation(request, m_ui);
  m_ui.busy(false);
  m_record->reconciled(result.report);
  if (result.agrees || result.couldNotRun) {
    // A reconciliation that could not run (the legacy folder unknown or unreadable) says
    // so in the success box: the import itself is committed and complete.
    m_reconciliation = result.agrees ? migration_check::reconciliationSummary(result)
                                     : migration_check::reconciliationProblem(result, "");
    WriteRecord(0, "L'importazione dati e' terminata con successo\n" + m_reconciliation + "\n");
    return true;
  }
  // The import is committed: the window closes after the box.
  m_importCommitted = true;
  const std::string path = WriteRecord(5, migration_check::reconciliationProblem(result, ""));
  importer::ShowErrorBox(migration_check::reconciliationProblem(result, path));
  return false;
}

std::string ImportadatiDunvex::OfferRestore() {
  const std::string kaltro = m_migration->kaltroFolder();
  if (!m_ui.askYesNo("Rimettere ora gli archivi Kaltro com'erano prima della migrazione?\n(Le stesse operazioni di "
                     "migra_dunvex restore \"" +
                     kaltro + "\".)"))
    return "Ripristino degli archivi Kaltro proposto e rifiutato: gli archivi restano come la migrazione li ha "
           "lasciati.\n";
  try {
    const importer::RestoreResult restored = importer::RestoreKaltroFolder(kaltro);
    std::string text =
        "Ripristino degli archivi Kaltro proposto e accettato: gli archivi Kaltro sono di nuovo "
        "com'erano prima della migrazione (copia del " +
        restored.takenAt + ").\n";
    importer::ShowInfoBox(text);
    return text;
  } catch (const importer::RestoreCopyError& error) {
    const std::string text =
        "Ripristino degli archivi Kaltro proposto e accettato, ma non riuscito: " + std::string(error.what()) + "\n";
    importer::ShowErrorBox(text);
    return text;
  }
}

std::string ImportadatiDunvex::WriteRecord(int exitCode, const std::string& ending) {
  if (m_record == nullptr) return "";
  try {
    m_recordPath = m_record->write(exitCode, ending);
    if (!m_recordPath.empty()) std::fprintf(stderr, "Verbale della migrazione: %s\n", m_recordPath.c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Impossibile scrivere il verbale della migrazione: %s\n", error.what());
    m_recordPath.clear();
  }
  std::fflush(stderr);
  return m_recordPath;
}

bool ImportadatiDunvex::RunExtractor(const std::string& exportPath, bool multiCompany) {
  const std::string extractor =
      platform::runningExecutableFolder() + platform::executableFileName("EstraiArchiviC");
  // The extractor's command line is the export path in double quotes, then "-m" for a
  // multi-company installation; passed as separate arguments, never through a shell.
  const wxString quotedPath = "\"" + wxString::FromUTF8(exportPath) + "\"";
  const wxString program = wxString::FromUTF8(extractor);
  const wchar_t* argv[4] = {program.wc_str(), quotedPath.wc_str(), nullptr, nullptr};
  if (multiCompany) argv[2] = L"-m";

  long exitCode = -1;
  if (wxFileName::IsFileExecutable(program)) {
    wxLogNull quiet;
    // Synchronous: every window of the importer is disabled until the extractor ends.
    exitCode = wxExecute(argv, wxEXEC_SYNC);
    // Disabling the windows for the wait took the keyboard focus off "Procedi".
    m_procediButton->SetFocus();
  }
  if (exitCode == -1) {
    importer::ShowErrorBox(
        "Impossibile eseguire il programma di estrazione dei dati dall'archivio di Dunvex contabilita'");
    return false;
  }
  return true;  // the extractor's exit code says nothing: its output file does
}
