#include "importer/core/company_provisioning.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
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
#include "platform/new_file_name.h"
#include "platform/kaltro_installation.h"
#include "importer/core/company_codes.h"

namespace importer {

namespace {

const char kRegisterQuery[] = "SELECT * FROM AZIENDE ORDER BY NOME_AZIENDA";
const char kOrphansHelp[] = "Aziende registrate solo in Kaltro";

wxString Wx(const std::string& utf8) { return wxString::FromUTF8(utf8); }

std::string Quoted(const std::string& code) { return "\"" + exportfile::printableName(code) + "\""; }

std::string DatabaseFileOf(const std::string& kaltroFolder, const std::string& code) {
  return platform::KaltroInstallation(kaltroFolder).companyDatabase(code);
}

// What is at a name that must be free, for the message.
std::string WhatIsAt(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::symlink_status(fs::u8path(path), error);
  if (fs::is_symlink(status)) return "un collegamento simbolico";
  if (fs::is_directory(status)) return "una cartella";
  return "un file";
}

std::string NameTakenText(const std::string& databaseFile) {
  return "nella cartella di Kaltro c'e' gia' " + databaseFile + " (" + WhatIsAt(databaseFile) +
         "), che non appartiene a nessuna azienda registrata: l'importazione non lo sostituisce e non scrive "
         "attraverso di esso. Se e' il resto di un'importazione interrotta, eliminarlo o spostarlo altrove e "
         "ripetere l'importazione";
}

}  // namespace

std::string CompanyCodeProblem(const std::string& code) { return exportfile::companyCodeCharacterProblem(code); }

std::string ProvisioningProblem(const std::vector<std::string>& listed, const std::vector<std::string>& registered,
                                const std::string& kaltroFolder, const RegisterColumn& column,
                                ProvisioningRefusal* reason) {
  ProvisioningRefusal ignored;
  ProvisioningRefusal& why = reason ? *reason : ignored;
  why = ProvisioningRefusal::CompanyCode;
  // The registered codes name the files about to be deleted, the listed ones those about
  // to be created; a listed code must also be one the extractor could have written.
  const auto unusable = [](const std::string& code, const std::string& problem) {
    return "Il codice azienda " + Quoted(code) + " non e' utilizzabile come nome di archivio: " + problem;
  };
  for (const std::string& code : registered)
    if (const std::string problem = CompanyCodeProblem(code); !problem.empty()) return unusable(code, problem);
  for (const std::string& code : listed)
    if (const std::string problem = exportfile::companyCodeProblem(code); !problem.empty())
      return unusable(code, problem);

  const std::string listProblem = ListedCodesProblem(listed, kaltroFolder, column);
  if (!listProblem.empty()) return "Errore nell'elenco delle aziende da importare: " + listProblem;

  // Letter case aside, as the legacy platform matches its folders.
  std::set<std::string> listedFolded, registeredFolded;
  for (const std::string& code : listed) listedFolded.insert(exportfile::foldFileNameCase(code));
  std::string orphans;
  for (const std::string& code : registered) {
    registeredFolded.insert(exportfile::foldFileNameCase(code));
    if (listedFolded.count(exportfile::foldFileNameCase(code)) != 0) continue;
    orphans += (orphans.empty() ? "" : ", ") + Quoted(code) + " (" + DatabaseFileOf(kaltroFolder, code) + ")";
  }
  if (!orphans.empty()) {
    why = ProvisioningRefusal::CompanyAtRisk;
    return "Aziende registrate in Kaltro senza una cartella \"AZ_<codice>\" nell'installazione di Dunvex "
           "contabilita': " +
           orphans +
           ". L'importazione le eliminerebbe: se servono ancora, non importare; se non servono piu', toglierle "
           "da Kaltro (README, \"" +
           kOrphansHelp + "\") e ripetere l'importazione";
  }

  for (const std::string& code : listed) {
    if (registeredFolded.count(exportfile::foldFileNameCase(code)) != 0) continue;  // deleted first
    const std::string file = DatabaseFileOf(kaltroFolder, code);
    if (platform::somethingAt(file)) {
      why = ProvisioningRefusal::CompanyAtRisk;
      return "Impossibile creare l'azienda " + Quoted(code) + ": " + NameTakenText(file);
    }
  }
  why = ProvisioningRefusal::None;
  return "";
}

CompanyProvisioning::CompanyProvisioning(platform::UiPort& ui, ConnectionSettings connection, std::string kaltroFolder)
    : ui_(ui), connection_(std::move(connection)), kaltroFolder_(std::move(kaltroFolder)) {}

std::string CompanyProvisioning::companyDatabaseFile(const std::string& code) const {
  return DatabaseFileOf(kaltroFolder_, code);
}

void CompanyProvisioning::provision(const std::vector<std::string>& codes, const std::string& templateBackup) {
  // Codes are UTF-8 here and become file names as they are; the connection says so, so
  // that the engine stores and returns them right whatever the character set of the
  // register's column.
  std::shared_ptr<MVDB::DatabaseBase> registerDb =
      MVDB::CreateFirebirdDatabase(connection_.server, platform::KaltroInstallation(kaltroFolder_).companyRegister(),
                                   connection_.user, connection_.password, "UTF8");
  registerDb->Connect();

  // Everything is checked before the first file is deleted.
  const CompanyRegister registered = ReadCompanyRegister(*registerDb);
  const std::string problem = ProvisioningProblem(codes, registered.codes, kaltroFolder_, registered.column);
  if (!problem.empty()) throw std::runtime_error(problem + ".\nNessuna azienda e' stata modificata.");

  // A company listed again keeps its register row, and with it its ID_AZIENDA, which
  // Kaltro may refer to: a second run leaves the register as the first one did. (Every
  // registered company is listed again here: ProvisioningProblem refused the others.)
  std::set<std::string> listed;
  for (const std::string& code : codes) listed.insert(exportfile::foldFileNameCase(code));
  std::set<std::string> kept;
  std::shared_ptr<MVDB::RecordsetBase> companies = registerDb->CreateRecordset(MVDB::FB_RW);
  companies->Open(kRegisterQuery, "AZIENDE", "ID_AZIENDA");
  while (!companies->IsEOF()) {
    const std::string code = companies->Field("NOME_AZIENDA").AsString();
    // A registered company whose file is already gone is still provisioned anew.
    std::remove(companyDatabaseFile(code).c_str());
    std::remove(platform::KaltroInstallation::restoreFileOf(companyDatabaseFile(code)).c_str());
    if (listed.count(exportfile::foldFileNameCase(code)) != 0 && kept.insert(exportfile::foldFileNameCase(code)).second) {
      companies->MoveNext();
      continue;
    }
    MVDB::TransactionScope removal(*registerDb);
    companies->Delete();
    removal.Commit();
    companies->MoveNext();
  }
  companies->Close();

  for (const std::string& code : codes) {
    // Registered only once its database exists: a restore that fails ends provisioning
    // here, and no company points at a file that is not its own.
    try {
      restoreDatabase(templateBackup, companyDatabaseFile(code));
    } catch (...) {
      // No register row may point at a database that is not there: the kept rows of the
      // companies not restored yet go (the copy taken before the run brings them back).
      companies->Open(kRegisterQuery, "AZIENDE", "ID_AZIENDA");
      while (!companies->IsEOF()) {
        if (!platform::somethingAt(companyDatabaseFile(companies->Field("NOME_AZIENDA").AsString()))) {
          MVDB::TransactionScope removal(*registerDb);
          companies->Delete();
          removal.Commit();
        }
        companies->MoveNext();
      }
      companies->Close();
      throw;
    }
    companies->Open(kRegisterQuery, "AZIENDE", "ID_AZIENDA");
    const bool registered = kept.count(exportfile::foldFileNameCase(code)) != 0;
    if (registered) {
      while (!companies->IsEOF() && exportfile::foldFileNameCase(companies->Field("NOME_AZIENDA").AsString()) !=
                                        exportfile::foldFileNameCase(code))
        companies->MoveNext();
    }
    MVDB::TransactionScope registration(*registerDb);
    if (registered && !companies->IsEOF()) {
      companies->Edit();  // the code as the index spells it, which names the file
    } else {
      companies->AddNew();
    }
    companies->Field("NOME_AZIENDA") = code;
    companies->Update();
    companies->Close();
    registration.Commit();
  }
  companies.reset();
  registerDb->Disconnect();
}

void CompanyProvisioning::restoreDatabase(const std::string& backupFile, const std::string& databaseFile) {
  // Never over something already there, nor through it: a symbolic link would make the
  // restore, and the import after it, write into another database.
  if (platform::somethingAt(databaseFile))
    throw std::runtime_error("Ripristino non eseguito: " + NameTakenText(databaseFile) + ".");
  {
    wxLogNull quiet;
    wxFile probe;
    // A new file only (created exclusively): the test proves the folder is writable.
    if (!probe.Create(Wx(databaseFile), false)) {
      throw std::runtime_error(
          "Ripristino non eseguito: impossibile creare il database in una cartella in cui non si hanno diritti di "
          "scrittura.\n" +
          databaseFile);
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
  // exactly the letter case asked for, whatever case the server created it with, and
  // takes the name only while it is free.
  const std::string temporary = platform::KaltroInstallation::restoreFileOf(databaseFile);
  std::remove(temporary.c_str());
  try {
    MVDB::RestoreFirebirdDatabase(backupFile, temporary, connection_.server, connection_.user,
                                  connection_.password);
  } catch (...) {
    std::remove(temporary.c_str());
    throw;
  }
  std::string reason;
  switch (platform::renameToNewName(temporary, databaseFile, reason)) {
    case platform::NewNameOutcome::Renamed: return;
    case platform::NewNameOutcome::NameTaken:
      std::remove(temporary.c_str());
      throw std::runtime_error("Ripristino non eseguito: " + NameTakenText(databaseFile) + ".");
    case platform::NewNameOutcome::Failed: break;
  }
  std::remove(temporary.c_str());
  throw std::runtime_error("Ripristino non eseguito: impossibile dare il nome " + databaseFile +
                           " al database ripristinato (" + reason + ").");
}

}  // namespace importer
