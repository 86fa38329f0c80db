#include "z-altro/importa_dunvexc/company_provisioning.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#ifndef __WINDOWS__
#include <sys/stat.h>
#endif

#include "mvdb/database_base.h"
#include "mvdb/database_firebird.h"
#include "mvdb/recordset.h"
#include "mvdb/variant.h"

namespace importa {

namespace {

const char kRegisterQuery[] = "SELECT * FROM AZIENDE ORDER BY NOME_AZIENDA";

wxString Wx(const std::string& utf8) { return wxString::FromUTF8(utf8); }

// True when the two paths name one existing file (on a case-insensitive file system two
// spellings of a name do).
bool SameExistingFile(const std::string& a, const std::string& b) {
#ifdef __WINDOWS__
  return wxFileExists(Wx(a)) && wxFileName(Wx(a)).SameAs(wxFileName(Wx(b)));
#else
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
}

std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string CompanyCodeProblem(const std::string& code) {
  for (unsigned char c : code) {
    if (c < 0x20 || c == 0x7F) return "contiene caratteri di controllo";
    if (c == '/' || c == '\\') return "contiene un separatore di cartella";
    if (c == ':') return "contiene \":\" (lettera di unità o nome di server)";
  }
  if (code.find("..") != std::string::npos) return "contiene \"..\"";
  return "";
}

CompanyProvisioning::CompanyProvisioning(platform::UiPort& ui, ConnectionSettings connection, std::string kaltroFolder)
    : ui_(ui), connection_(std::move(connection)), kaltroFolder_(std::move(kaltroFolder)) {}

std::string CompanyProvisioning::companyDatabaseFile(const std::string& code) const {
  return kaltroFolder_ + "Kaltro_" + code + ".fdb";
}

void CompanyProvisioning::provision(const std::vector<std::string>& codes, const std::string& templateBackup) {
  std::shared_ptr<MVDB::DatabaseBase> registerDb = MVDB::CreateFirebirdDatabase(
      connection_.server, kaltroFolder_ + "Aziende.fdb", connection_.user, connection_.password, "");
  registerDb->Connect();

  // Every code is checked before the first file is deleted: the registered ones name
  // the files about to be deleted, the listed ones those about to be created.
  std::vector<std::string> allCodes = codes;
  {
    std::shared_ptr<MVDB::RecordsetBase> scan = registerDb->CreateRecordset(MVDB::FO_RO);
    scan->Open("SELECT NOME_AZIENDA FROM AZIENDE", "", "");
    for (; !scan->IsEOF(); scan->MoveNext()) allCodes.push_back(scan->Field("NOME_AZIENDA").AsString());
    scan->Close();
  }
  for (const std::string& code : allCodes) {
    const std::string problem = CompanyCodeProblem(code);
    if (!problem.empty()) {
      throw std::runtime_error("Il codice azienda \"" + code + "\" non e' utilizzabile come nome di archivio: " +
                               problem + ".\nNessuna azienda e' stata modificata.");
    }
  }

  std::shared_ptr<MVDB::RecordsetBase> companies = registerDb->CreateRecordset(MVDB::FB_RW);
  companies->Open(kRegisterQuery, "AZIENDE", "ID_AZIENDA");
  while (!companies->IsEOF()) {
    const std::string code = companies->Field("NOME_AZIENDA").AsString();
    // A registered company whose file is already gone is still removed from the register.
    std::remove(companyDatabaseFile(code).c_str());
    registerDb->BeginTransaction();
    companies->Delete();
    registerDb->Commit();
    companies->MoveNext();
  }
  companies->Close();

  companies->Open(kRegisterQuery, "AZIENDE", "ID_AZIENDA");
  for (const std::string& code : codes) {
    // A failed restore is reported and the company registered all the same: its import
    // then uses whatever file carries its name.
    restoreDatabase(templateBackup, companyDatabaseFile(code));
    registerDb->BeginTransaction();
    companies->AddNew();
    companies->Field("NOME_AZIENDA") = code;
    companies->Update();
    registerDb->Commit();
  }
  companies->Close();
  companies.reset();
  registerDb->Disconnect();
}

bool CompanyProvisioning::restoreDatabase(const std::string& backupFile, const std::string& databaseFile) {
  {
    wxLogNull quiet;
    wxFile probe;
    // A new file only: this also refuses to restore over a file left in the folder.
    if (!probe.Create(Wx(databaseFile), false)) {
      ui_.errorBox(
          "Ripristino non eseguito: impossibile creare il database in una cartella in cui non si hanno diritti di "
          "scrittura.");
      return false;
    }
    probe.Close();
    wxRemoveFile(Wx(databaseFile));
  }

  ui_.busy(true);
  struct BusyEnd {
    platform::UiPort& ui;
    ~BusyEnd() { ui.busy(false); }
  } busyEnd{ui_};

  MVDB::RestoreFirebirdDatabase(backupFile, databaseFile, connection_.server, connection_.user,
                                connection_.password);

  // The server may have created the file with a name in another letter case; two
  // renames through a temporary name give it exactly the case asked for. Done only
  // when the upper-case spelling names this very file: on a case-sensitive file system
  // it may name another file, which must not replace the new database.
  const wxFileName target(Wx(databaseFile));
  const std::string upper =
      target.GetPathWithSep().ToStdString(wxConvUTF8) + UpperCase(target.GetFullName().ToStdString(wxConvUTF8));
  if (SameExistingFile(upper, databaseFile)) {
    wxLogNull quiet;
    const std::string temporary = upper + "$$tmp$$";
    if (wxFileExists(Wx(temporary))) wxRemoveFile(Wx(temporary));
    wxRenameFile(Wx(upper), Wx(temporary), false);
    wxRenameFile(Wx(temporary), Wx(databaseFile), false);
  }
  return true;
}

}  // namespace importa
