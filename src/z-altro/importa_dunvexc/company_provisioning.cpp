#include "z-altro/importa_dunvexc/company_provisioning.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "exportfile/company_code.h"
#include "mvdb/database_base.h"
#include "mvdb/database_firebird.h"
#include "mvdb/recordset.h"
#include "mvdb/transaction_scope.h"
#include "mvdb/variant.h"
#include "z-altro/importa_dunvexc/company_codes.h"

namespace importa {

namespace {

const char kRegisterQuery[] = "SELECT * FROM AZIENDE ORDER BY NOME_AZIENDA";

wxString Wx(const std::string& utf8) { return wxString::FromUTF8(utf8); }

}  // namespace

std::string CompanyCodeProblem(const std::string& code) { return exportfile::companyCodeCharacterProblem(code); }

CompanyProvisioning::CompanyProvisioning(platform::UiPort& ui, ConnectionSettings connection, std::string kaltroFolder)
    : ui_(ui), connection_(std::move(connection)), kaltroFolder_(std::move(kaltroFolder)) {}

std::string CompanyProvisioning::companyDatabaseFile(const std::string& code) const {
  return kaltroFolder_ + "Kaltro_" + code + ".fdb";
}

void CompanyProvisioning::provision(const std::vector<std::string>& codes, const std::string& templateBackup) {
  // Codes are UTF-8 here and become file names as they are; the connection says so, so
  // that the engine stores and returns them right whatever the character set of the
  // register's column.
  std::shared_ptr<MVDB::DatabaseBase> registerDb = MVDB::CreateFirebirdDatabase(
      connection_.server, kaltroFolder_ + "Aziende.fdb", connection_.user, connection_.password, "UTF8");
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
  const std::string listProblem = ListedCodesProblem(codes, kaltroFolder_, ReadRegisterColumn(*registerDb));
  if (!listProblem.empty()) {
    throw std::runtime_error("Errore nell'elenco delle aziende da importare: " + listProblem +
                             ".\nNessuna azienda e' stata modificata.");
  }

  std::shared_ptr<MVDB::RecordsetBase> companies = registerDb->CreateRecordset(MVDB::FB_RW);
  companies->Open(kRegisterQuery, "AZIENDE", "ID_AZIENDA");
  while (!companies->IsEOF()) {
    const std::string code = companies->Field("NOME_AZIENDA").AsString();
    // A registered company whose file is already gone is still removed from the register.
    std::remove(companyDatabaseFile(code).c_str());
    std::remove((companyDatabaseFile(code) + kRestoreSuffix).c_str());
    MVDB::TransactionScope removal(*registerDb);
    companies->Delete();
    removal.Commit();
    companies->MoveNext();
  }
  companies->Close();

  companies->Open(kRegisterQuery, "AZIENDE", "ID_AZIENDA");
  for (const std::string& code : codes) {
    // A failed restore is reported and the company registered all the same: its import
    // then uses whatever file carries its name.
    restoreDatabase(templateBackup, companyDatabaseFile(code));
    MVDB::TransactionScope registration(*registerDb);
    companies->AddNew();
    companies->Field("NOME_AZIENDA") = code;
    companies->Update();
    registration.Commit();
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

  // The template goes into a name of its own first and takes the company's name only
  // when complete: a restore that fails, or a process killed meanwhile, never leaves a
  // half-made database under the name the next run would adopt. What a killed restore
  // left is removed here, before the next one starts. The rename also gives the file
  // exactly the letter case asked for, whatever case the server created it with.
  const std::string temporary = databaseFile + kRestoreSuffix;
  std::remove(temporary.c_str());
  try {
    MVDB::RestoreFirebirdDatabase(backupFile, temporary, connection_.server, connection_.user,
                                  connection_.password);
  } catch (...) {
    std::remove(temporary.c_str());
    throw;
  }
  bool renamed;
  {
    wxLogNull quiet;
    renamed = wxRenameFile(Wx(temporary), Wx(databaseFile), false);
  }
  if (!renamed) {
    std::remove(temporary.c_str());
    throw std::runtime_error("Ripristino non eseguito: impossibile dare il nome " + databaseFile +
                             " al database ripristinato.");
  }
  return true;
}

}  // namespace importa
