/*
 * Implements the Firebird database object. Each statement, single-value query and statistics run
 * first sends the deferred inserts waiting in batch_. It then runs through InTransactionOrOwn:
 * inside the explicit transaction when BeginTransaction has opened one, else in a write
 * transaction of its own. The WriteStatementCache holds the prepared writes of the recordset
 * cursors, and is emptied on disconnect and before any statement whose first word marks a metadata
 * change. Commit sends waiting rows before committing, while Rollback drops them. Backup and
 * restore use a separate service connection built from the stored server and credentials.
 */
#include "mvdb/database_firebird.h"

#include <cctype>
#include <stdexcept>
#include <utility>

#include "fbclient/service.h"
#include "fbclient/statement.h"
#include "mvdb/db_interface.h"
#include "mvdb/errors.h"
#include "mvdb/recordset.h"
#include "mvdb/statement_runner.h"
#include "mvdb/write_statements.h"

namespace MVDB {

namespace {

// Markers are 1-based and follow the order of the parameters. A binary value binds nothing but
// still takes its marker, so the next value lands one marker further on. For example, (string,
// binary, integer) binds markers 1 and 3.
void Bind(fbclient::Statement& statement, const ParametersImpl& parameters) {
  int marker = 1;
  for (const Variant& value : parameters) {
    switch (value.GetType()) {
      case vtNull: statement.SetNull(marker); break;
      case vtString: statement.Set(marker, value.AsString()); break;
      case vtFloat: statement.Set(marker, value.AsFloat()); break;
      case vtDouble: statement.Set(marker, value.AsDouble()); break;
      case vtSmallInt: statement.Set(marker, value.AsShort()); break;
      case vtInteger: statement.Set(marker, value.AsLong()); break;
      case vtLargeInt: statement.Set(marker, value.AsLargeInt()); break;
      case vtTimestamp: {
        statement.Set(marker, ClientTimestamp(value.AsTimestamp()));
        break;
      }
      case vtBinary: break;  // travels only as a BLOB of a generated write
    }
    ++marker;
  }
}

}  // namespace

// Prepares and runs sql with its parameters, or runs it directly when there are none.
void RunStatement(fbclient::Statement& statement, const std::string& sql,
                  const std::shared_ptr<ParametersImpl>& parameters) {
  // A null or empty parameter list skips Prepare and runs the text directly, so no marker is
  // bound.
  Translated([&] {
    if (parameters && !parameters->empty()) {
      statement.Prepare(sql);
      Bind(statement, *parameters);
      statement.Execute();
    } else {
      statement.Execute(sql);
    }
  });
}

bool DeferWritesOverServer = true;

DatabaseFirebird::DatabaseFirebird(std::string server, std::string database_path,
                                   std::string user, std::string password, std::string charset)
    : server_(std::move(server)),
      database_path_(std::move(database_path)),
      user_(std::move(user)),
      password_(std::move(password)),
      database_(std::make_unique<fbclient::Database>(server_, database_path_, user_, password_,
                                                     "", charset, "")),
      writes_(std::make_unique<WriteStatementCache>(*database_)),
      batch_(std::make_unique<WriteBatch>(*database_, *writes_, transaction_)),
      charset_(std::move(charset)) {}

// Members are released explicitly rather than in reverse declaration order. The batch and the
// statement cache go before the transaction and the database they were built on, and the
// transaction goes before the database handle.
DatabaseFirebird::~DatabaseFirebird() {
  batch_.reset();
  writes_.reset();
  transaction_.reset();
  database_.reset();
}

void DatabaseFirebird::Connect() {
  Translated([&] { database_->Connect(); });
}

// Example: with an empty server name (a local path) this is 0 even inside the transaction. With a
// server name, the flag on, and the explicit transaction open, it is WriteBatch::kRows.
int DatabaseFirebird::DeferredWriteRows() const {
  // Only the explicit transaction holds waiting rows.
  return DeferWritesOverServer && !server_.empty() && in_transaction_ ? WriteBatch::kRows : 0;
}

void DatabaseFirebird::BeginDeferredWrites(DeferredWriteListener& listener) {
  if (!in_transaction_) throw std::logic_error("Deferred writes need the explicit transaction");
  batch_->Begin(listener);
}

// Waiting rows are sent, and the cached prepared writes freed, while the connection they belong to
// is still attached.
void DatabaseFirebird::Disconnect() {
  batch_->Flush();
  writes_->Clear();
  database_->Disconnect();
}

bool DatabaseFirebird::IsConnected() { return database_->Connected(); }

// Write access, snapshot (concurrency) isolation, and waiting on lock conflicts; both the explicit
// transaction and each statement's own transaction use these settings.
std::shared_ptr<fbclient::Transaction> DatabaseFirebird::StartWriteTransaction() {
  return std::make_shared<fbclient::Transaction>(*database_, fbclient::AccessMode::kWrite,
                                                 fbclient::Isolation::kConcurrency,
                                                 fbclient::LockResolution::kWait);
}

void DatabaseFirebird::BeginTransaction() {
  if (in_transaction_) throw std::logic_error("A transaction is already started");
  transaction_ = StartWriteTransaction();
  // Raised only once the transaction runs: a failed start must not leave the database
  // believing it holds one.
  in_transaction_ = true;
}

// Waiting rows go out before the engine commit, so they are part of it. The flag is lowered before
// Commit, so a commit that throws leaves no open transaction recorded.
void DatabaseFirebird::Commit() {
  if (!in_transaction_) throw std::logic_error("No pending transaction to commit");
  batch_->Flush();
  in_transaction_ = false;
  transaction_->Commit();
}

// End drops the rows still waiting, since the rollback would discard them anyway.
void DatabaseFirebird::Rollback() {
  if (!in_transaction_) throw std::logic_error("No pending transaction to rollback");
  batch_->End();
  in_transaction_ = false;
  transaction_->Rollback();
}

// Each recordset gets its own cursor bound to this database. A code outside 0..3 throws
// invalid_argument, and the fresh cursor is discarded with it.
std::shared_ptr<RecordsetBase> DatabaseFirebird::CreateRecordset(int type) {
  auto cursor = std::make_unique<DbInterfaceFirebird>(this);
  switch (type) {
    case FO_RO: return std::make_shared<Recordset_FO_RO>(type, std::move(cursor));
    case RFO_RO: return std::make_shared<Recordset_RFO_RO>(type, std::move(cursor));
    case FO_RW: return std::make_shared<Recordset_FO_RW>(type, std::move(cursor));
    case FB_RW: return std::make_shared<Recordset_FB_RW>(type, std::move(cursor));
    default: throw std::invalid_argument("Unhandled recordset type");
  }
}

std::string DatabaseFirebird::ConvertToSQLString(Variant& value) { return SqlLiteral(value); }

namespace {

// Statements that change metadata need the tables free of prepared statements.
bool ChangesMetadata(const std::string& sql) {
  // Only the first alphabetic word counts, upper-cased. For example, "  create table T" gives
  // "CREATE" (true), "select ..." gives false, and text that is blank or starts with a non-letter
  // such as "(" gives an empty word (false).
  size_t start = sql.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return false;
  std::string word;
  for (size_t i = start; i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])); ++i)
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i])));
  return word == "CREATE" || word == "ALTER" || word == "DROP" || word == "RECREATE" ||
         word == "COMMENT" || word == "GRANT" || word == "REVOKE" || word == "SET" ||
         word == "EXECUTE";
}

}  // namespace

void DatabaseFirebird::Execute(const std::string& sql,
                               std::shared_ptr<ParametersImpl> parameters) {
  // Waiting inserts are sent first so the statement runs after them. The prepared writes are
  // dropped before a metadata change so that no prepared statement holds the tables.
  batch_->Flush();
  if (ChangesMetadata(sql)) writes_->Clear();
  InTransactionOrOwn([&](fbclient::Transaction& tr) {
    fbclient::Statement statement(*database_, tr);
    RunStatement(statement, sql, parameters);
  });
}

void DatabaseFirebird::Execute(const std::string& sql) {
  Execute(sql, std::make_shared<ParametersImpl>());
}

namespace {

// Runs sql and leaves the statement on its first row; the fetch is the client's own.
template <class Read>
auto Scalar(DatabaseFirebird& db, const std::string& sql,
            const std::shared_ptr<ParametersImpl>& parameters, Read read) {
  // The query must see the rows still waiting in the batch.
  db.FlushDeferredWrites();
  return db.InTransactionOrOwn([&](fbclient::Transaction& tr) {
    fbclient::Statement statement(db.Handle(), tr);
    RunStatement(statement, sql, parameters);
    // A procedure call is not fetched. Any other statement is fetched once, so the read lambda
    // reads column 1 of the first row.
    if (statement.Type() != fbclient::StatementType::kExecProcedure) statement.Fetch();
    return read(statement);
  });
}

}  // namespace

int32_t DatabaseFirebird::ExecuteScalar(const std::string& sql,
                                        std::shared_ptr<ParametersImpl> parameters) {
  return Scalar(*this, sql, parameters, [](fbclient::Statement& s) {
    // The column is read as a 64-bit integer and then cast to int32_t.
    return static_cast<int32_t>(s.GetInt64(1));
  });
}

int32_t DatabaseFirebird::ExecuteScalar(const std::string& sql) {
  return ExecuteScalar(sql, std::make_shared<ParametersImpl>());
}

std::string DatabaseFirebird::ExecuteScalarString(const std::string& sql,
                                                  std::shared_ptr<ParametersImpl> parameters) {
  return Scalar(*this, sql, parameters, [](fbclient::Statement& s) { return s.GetString(1); });
}

std::string DatabaseFirebird::ExecuteScalarString(const std::string& sql) {
  return ExecuteScalarString(sql, std::make_shared<ParametersImpl>());
}

// The prepared writes are dropped because the procedure run for each table may touch those tables'
// metadata.
void DatabaseFirebird::UpdateTableStatistics(const std::vector<std::string>& table_names) {
  batch_->Flush();
  writes_->Clear();
  InTransactionOrOwn([&](fbclient::Transaction& tr) {
    fbclient::Statement statement(*database_, tr);
    Translated([&] {
      // Prepared once and executed once per name. An empty list prepares the statement, runs
      // nothing, and still commits a transaction of its own when outside the explicit one.
      statement.Prepare("EXECUTE PROCEDURE SP_SET_STATISTICS_TABLE( ? )");
      for (const std::string& name : table_names) {
        statement.Set(1, name);
        statement.Execute();
      }
    });
  });
}

void DatabaseFirebird::RecomputeIndexStatistics() {
  // Goes through Execute, whose first word "EXECUTE" counts as a metadata change, so the cached
  // writes are cleared and waiting rows are sent first.
  Execute(
      "EXECUTE BLOCK AS\n"
      "DECLARE VARIABLE INDEX_NAME VARCHAR(200);\n"
      "BEGIN\n"
      "  FOR SELECT RDB$INDEX_NAME FROM RDB$INDICES INTO :INDEX_NAME DO\n"
      "    EXECUTE STATEMENT 'SET statistics INDEX ' || :INDEX_NAME || ';';\n"
      "END\n");
}

void DatabaseFirebird::Backup(const std::string& backup_file) {
  // Waiting rows are sent before the service connection starts the backup. Wait blocks until the
  // backup has ended.
  batch_->Flush();
  fbclient::Service service(server_, user_, password_);
  service.Connect();
  service.StartBackup(database_path_, backup_file);
  service.Wait();
  service.Disconnect();
}

std::shared_ptr<DatabaseBase> CreateFirebirdDatabase(const std::string& server,
                                                     const std::string& database_path,
                                                     const std::string& user,
                                                     const std::string& password,
                                                     const std::string& charset) {
  return std::make_shared<DatabaseFirebird>(server, database_path, user, password, charset);
}

void RestoreFirebirdDatabase(const std::string& backup_file, const std::string& database_file,
                             const std::string& server, const std::string& user,
                             const std::string& password) {
  fbclient::Service service(server, user, password);
  service.Connect();
  // The restored database is created with page size 8192. No database object is needed, only a
  // service connection.
  service.StartRestore(backup_file, database_file, 8192);
  service.Wait();
  service.Disconnect();
}

}  // namespace MVDB
