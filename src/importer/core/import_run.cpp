#include "importer/core/import_run.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "exportfile/export_reader.h"
#include "exportfile/multi_company_index.h"
#include "exportfile/section_catalogue.h"
#include "exportfile/structure_error.h"
#include "mvdb/database_base.h"
#include "mvdb/database_firebird.h"
#include "platform/exclusive_hold.h"
#include "platform/input_file.h"
#include "platform/program_paths.h"
#include "platform/kaltro_installation.h"
#include "importer/core/company_codes.h"
#include "importer/core/company_provisioning.h"
#include "importer/core/error_description.h"
#include "importer/core/restore_copy.h"
#include "importer/core/document_sequences.h"
#include "importer/core/target_clearing.h"
#include "importer/core/work_table.h"
#include "importer/core/section_context.h"
#include "importer/core/section_registry.h"

namespace importer {

namespace {

using exportfile::catalogue::RunGroup;
using exportfile::catalogue::sectionsOf;

// The hold on a database file, or TargetInUseError when another run has it.
std::unique_ptr<platform::ExclusiveHold> Hold(const std::string& databaseFile) {
  std::unique_ptr<platform::ExclusiveHold> hold =
      platform::ExclusiveHold::tryTake(platform::KaltroInstallation::holdFileOf(databaseFile));
  if (!hold) {
    throw TargetInUseError("Un'altra importazione sta gia' scrivendo nell'archivio " + databaseFile +
                           ".\nNon e' stato modificato nulla: attendere la fine dell'altra importazione e poi "
                           "ripetere questa.");
  }
  return hold;
}

// The section after this one in file order, or "" after the last.
std::string FollowingSection(const std::string& section) {
  const auto& sections = exportfile::catalogue::sections();
  for (std::size_t i = 0; i + 1 < sections.size(); ++i)
    if (sections[i].name == section) return sections[i + 1].name;
  return "";
}

}  // namespace

ImportRun::ImportRun(platform::UiPort& ui, ConnectionSettings connection, const SectionRegistry& sections)
    : ui_(ui), connection_(std::move(connection)), sections_(sections) {
  sections_.requireEverySection();
}

ImportRun::~ImportRun() {
  // A transaction still open is rolled back; the database goes before the holds that
  // protect it.
  openTransaction_.reset();
  state_.database.reset();
  databaseHold_.reset();
  registerHold_.reset();
  keptHolds_.clear();
}

void ImportRun::importSingleCompany(const std::string& exportFile, const std::string& databaseFile) {
  databaseHold_ = Hold(databaseFile);
  std::unique_ptr<exportfile::ExportReader> reader = exportfile::ExportReader::openFile(exportFile);
  // A multi-company run took its copy before provisioning.
  if (keepRestoreCopy_ && restoreCopyFolder_.empty()) {
    const std::filesystem::path database = std::filesystem::u8path(databaseFile);
    restoreCopyFolder_ = TakeRestoreCopy(platform::withTrailingSeparator(database.parent_path().u8string()),
                                         SingleCompanyContents(database.filename().u8string()));
  }
  currentDatabaseFile_ = databaseFile;
  openTransaction_.reset();
  state_ = RunState{};
  if (rowRefused_) {
    state_.rowRefused = [this](const RefusedRow& refused) {
      RefusedRow row = refused;
      row.databaseFile = currentDatabaseFile_;
      rowRefused_(row);
    };
  }
  firstUncommittedSummary_ = summaries_.size();

  state_.progressRange = reader->readInteger();
  state_.progressCounter = 0;
  ui_.progressRange(state_.progressRange);

  state_.database = MVDB::CreateFirebirdDatabase(connection_.server, databaseFile, connection_.user,
                                                 connection_.password, "");
  MVDB::DatabaseBase& database = *state_.database;
  database.Connect();
  PrepareWorkTable(database);

  beginTransaction(RunTransaction::kMasterData);
  state_.targetArchiveVersion = ReadTargetArchiveVersion(database);
  platform::BusyScope busy(ui_);
  for (const std::string& statement : ClearingStatements(state_.targetArchiveVersion)) database.Execute(statement);
  state_.departmentFromLocation = reader->readFlagT();

  // Four transactions hold the records; a section that has no importer yet ends the
  // reading of the file, and the boundaries after it still run, so the run closes as
  // a complete one would: sequences restarted, work table dropped, statistics updated.
  importSections(*reader, sectionsOf(RunGroup::MasterData));
  commitTransaction();
  beginTransaction(RunTransaction::kWarehouse);

  importSections(*reader, sectionsOf(RunGroup::Warehouse));
  commitTransaction();
  beginTransaction(RunTransaction::kDocuments);

  state_.documentCounter = 0;
  state_.rowCounter = 0;
  importSections(*reader, sectionsOf(RunGroup::Documents));
  database.Execute(DocumentSequenceStatement(state_.documentCounter));
  database.Execute(RowSequenceStatement(state_.rowCounter));
  commitTransaction();
  beginTransaction(RunTransaction::kAccounting);

  importSections(*reader, sectionsOf(RunGroup::Accounting));
  // The extractor ends every line: a file whose last line has no line end was cut
  // inside it, and the last value read is only the beginning of what was written.
  if (reader->endedInsideLine()) throw reader->truncated("");
  DropWorkTable(database);
  commitTransaction();

  beginTransaction(RunTransaction::kIndexStatistics);
  database.RecomputeIndexStatistics();
  commitTransaction();
  database.Disconnect();
  state_.database.reset();
  releaseHold(databaseHold_);
}

void ImportRun::releaseHold(std::unique_ptr<platform::ExclusiveHold>& hold) {
  if (keepHolds_ && hold) keptHolds_.push_back(std::move(hold));
  hold.reset();
}

int ImportRun::committedTransactions() const {
  int committed = 0;
  for (const RunTransaction& transaction : transactions_) committed += transaction.committed ? 1 : 0;
  return committed;
}

void ImportRun::beginTransaction(int number) {
  openTransaction_.emplace(*state_.database);
  transactions_.push_back(RunTransaction{currentDatabaseFile_, number, false});
}

void ImportRun::commitTransaction() {
  openTransaction_->Commit();
  openTransaction_.reset();
  transactions_.back().committed = true;
  std::vector<std::string> made;
  for (std::size_t i = firstUncommittedSummary_; i < summaries_.size(); ++i) {
    summaries_[i].committed = true;
    made.push_back(summaries_[i].section);
  }
  firstUncommittedSummary_ = summaries_.size();
  if (commitSink_ && !made.empty()) commitSink_(currentDatabaseFile_, made);
}

void ImportRun::importSections(exportfile::ExportReader& reader, const std::vector<std::string>& sections) {
  for (const std::string& section : sections) {
    const SectionImporter* importer = sections_.find(section);
    // requireEverySection() was checked when the run was made.
    if (importer == nullptr) throw std::logic_error("Nessuna procedura di importazione per la sezione " + section);
    summaries_.push_back(SectionSummary{currentDatabaseFile_, section, 0, 0, 0.0});
    SectionSummary summary = summaries_.back();
    summary.transaction = transactions_.back().number;
    const auto start = std::chrono::steady_clock::now();
    SectionContext context(reader, state_, ui_, summary);
    reader.setFollowingSection(FollowingSection(section));
    try {
      (*importer)(context);
      // Before the group's commit: a count line that disagrees with its records.
      reader.endSection();
    } catch (const exportfile::StructureError&) {
      summaries_.back() = summary;
      throw;
    } catch (...) {
      summaries_.back() = summary;
      // A file cut inside its last line hands the section the beginning of a value (an
      // id 1 of 1234), which the database may refuse before the next read meets the
      // end of the data: the cut is the cause to name, the database's answer the detail.
      if (reader.endedInsideLine())
        throw exportfile::StructureError::ofFile(
            exportfile::StructureError::Kind::Truncated, section,
            "il file è troncato: la sua ultima riga (riga " + std::to_string(reader.lineNumber()) +
                ", sezione " + section + ") è interrotta a metà.\n\nRisposta del database: " +
                DescribeException(std::current_exception()));
      // A count line announcing more records than the section holds hands it the next
      // section's lines as values, which the database may refuse first: the count is the
      // cause to name.
      if (reader.readIntoFollowingSection())
        throw reader.countTooLarge("Risposta del database: " + DescribeException(std::current_exception()));
      throw;
    }
    summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    summaries_.back() = summary;
  }
}

void ImportRun::rollbackOpenTransaction() {
  struct GiveHoldsBack {
    ImportRun& run;
    ~GiveHoldsBack() {
      run.databaseHold_.reset();
      run.registerHold_.reset();
    }
  } giveHoldsBack{*this};
  if (!state_.database) return;
  // No transaction open (the run stopped between two): nothing to undo.
  if (openTransaction_ && openTransaction_->IsOpen()) openTransaction_->Rollback();
  openTransaction_.reset();
  try {
    state_.database->Disconnect();
  } catch (const std::exception&) {
  }
  state_.database.reset();
}

void ImportRun::importMultiCompany(const std::string& indexFile, const std::string& kaltroFolder,
                                   const std::string& templateBackup) {
  const exportfile::MultiCompanyIndex index = exportfile::readMultiCompanyIndex(indexFile);
  if (!index.isMultiCompany()) throw std::runtime_error("Errore: il file da importare non e' multiazienda");
  // Provisioning rebuilds the register from the index: one that does not hold exactly
  // what it declares (cut short, a count of 0, a code the extractor would never write)
  // would delete companies it does not bring back. Refused before anything is touched.
  const std::string problem = index.consistencyProblem();
  if (!problem.empty()) {
    throw std::runtime_error("Errore nella struttura del file multiazienda " + indexFile + ": " + problem +
                             ".\nNessuna azienda e' stata modificata.");
  }
  // A company file that cannot be read (missing, a FIFO, a folder) would stop the run
  // after provisioning has deleted the registered companies: refused before.
  for (const exportfile::CompanyExport& company : index.companies) {
    const std::string why = platform::fileRefusal(company.exportFile);
    if (!why.empty())
      throw std::runtime_error("Impossibile aprire il file " + company.exportFile + " dell'azienda " + company.code +
                               ": " + why + ".\nNessuna azienda e' stata modificata.");
  }
  registerHold_ = Hold(platform::KaltroInstallation(kaltroFolder).companyRegister());

  std::vector<std::string> codes;
  for (const exportfile::CompanyExport& company : index.companies) codes.push_back(company.code);

  if (keepRestoreCopy_) restoreCopyFolder_ = TakeRestoreCopy(kaltroFolder, MultiCompanyContents(kaltroFolder, codes));

  CompanyProvisioning provisioning(ui_, connection_, kaltroFolder);
  provisioning.provision(codes, templateBackup);

  for (const exportfile::CompanyExport& company : index.companies)
    importSingleCompany(company.exportFile, provisioning.companyDatabaseFile(company.code));
  releaseHold(registerHold_);
}

}  // namespace importer
