/*
 * Reads the target database for the reconciliation through a single snapshot. The public
 * constructor copies the file into a scratch folder and attaches the copy, which it then owns and
 * deletes. inPlace and secondReader attach an existing path without owning it. attach opens one
 * read-only transaction that scalar, select and loadColumns all use. Column metadata is read from
 * the system tables on the first column() call and cached for later lookups.
 */
#include "migration_check/verify/target_database.h"

#include <algorithm>
#include <filesystem>

#include "fbclient/blob.h"
#include "fbclient/database.h"
#include "fbclient/statement.h"
#include "fbclient/transaction.h"
#include "migration_check/common/private_copy.h"
#include "importer/core/connection_settings.h"

namespace migration_check {

namespace {

// RDB$FIELDS.RDB$FIELD_TYPE codes.
constexpr int kSmallint = 7, kInteger = 8, kFloat = 10, kDate = 12, kChar = 14, kLargeint = 16, kDouble = 27,
              kTimestamp = 35, kVarchar = 37, kBlob = 261;

// A text made only of blanks becomes empty, because npos erases from position 0. Only spaces are
// removed.
std::string TrimRight(std::string text) {
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

// Reads the blob in 32 KB chunks until Read returns 0, using the statement's own connection and
// transaction.
std::string ReadBlobText(fbclient::Statement& statement, int column) {
  fbclient::Blob blob(statement.Db(), statement.Tr());
  blob.Open(statement.GetBlobId(column));
  std::string text;
  char buffer[32768];
  for (std::size_t got; (got = blob.Read(buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  blob.Close();
  return text;
}

// NULL is checked first, so every kind maps NULL to ComparedValue::null(). Text and Null kinds
// leave the switch and are read as text below.
ComparedValue ReadValue(fbclient::Statement& statement, int column, const ReadAs& readAs) {
  if (statement.IsNull(column)) return ComparedValue::null();
  const fbclient::ColumnType type = statement.ColumnTypeOf(column);
  switch (readAs.kind) {
    case ComparedValue::Kind::Integer:
      // A character column requested as an integer stays text, so its value is not converted to a
      // number.
      if (type == fbclient::ColumnType::kChar || type == fbclient::ColumnType::kVarchar)
        return ComparedValue::ofText(statement.GetString(column));
      return ComparedValue::ofInteger(statement.GetInt64(column));
    case ComparedValue::Kind::Number: return ComparedValue::ofNumber(statement.GetDouble(column));
    case ComparedValue::Kind::Date: {
      const fbclient::Timestamp t = statement.GetTimestamp(column);
      return ComparedValue::ofDate(t.year, t.month, t.day, t.hours, t.minutes, t.seconds, t.tenthousandths);
    }
    case ComparedValue::Kind::Text:
    case ComparedValue::Kind::Null: break;
  }
  // Blobs are read whole and never trimmed, even when trimBlanks is set.
  if (type == fbclient::ColumnType::kBlob) return ComparedValue::ofText(ReadBlobText(statement, column));
  if (readAs.trimBlanks) return ComparedValue::ofText(TrimRight(statement.GetString(column)));
  return ComparedValue::ofText(statement.GetString(column));
}

}  // namespace

// The copy's name is plain concatenation, so scratchFolder needs its trailing separator. Example:
// "/tmp/p/" with "/data/ARCH.FDB" gives "/tmp/p/kaltro-ARCH.FDB".
TargetDatabase::TargetDatabase(const std::string& databaseFile, const std::string& scratchFolder)
    : file_(databaseFile),
      copy_(scratchFolder + "kaltro-" + std::filesystem::u8path(databaseFile).filename().u8string()) {
  // ownsCopy_ keeps its default of true, so the destructor deletes this copy.
  CopyDatabasePrivately(databaseFile, copy_);
  attach(importer::ConnectionSettingsFromKaltroStore());
}

// Shared by inPlace and secondReader. ownsCopy_ is false, so the attached file survives this
// object.
TargetDatabase::TargetDatabase(std::string databaseFile, std::string attached,
                               const importer::ConnectionSettings& login)
    : file_(std::move(databaseFile)), copy_(std::move(attached)), ownsCopy_(false) {
  attach(login);
}

std::unique_ptr<TargetDatabase> TargetDatabase::inPlace(const std::string& databaseFile) {
  return inPlace(databaseFile, importer::ConnectionSettingsFromKaltroStore());
}

std::unique_ptr<TargetDatabase> TargetDatabase::inPlace(const std::string& databaseFile,
                                                        const importer::ConnectionSettings& login) {
  // The same path serves as both the reported file and the attached one.
  return std::unique_ptr<TargetDatabase>(new TargetDatabase(databaseFile, databaseFile, login));
}

// Attaches copy_ again, with the login read afresh from the store and a transaction of its own.
// Since it does not own the copy, destroying the reader leaves the file in place.
std::unique_ptr<TargetDatabase> TargetDatabase::secondReader() const {
  return std::unique_ptr<TargetDatabase>(
      new TargetDatabase(file_, copy_, importer::ConnectionSettingsFromKaltroStore()));
}

void TargetDatabase::attach(const importer::ConnectionSettings& login) {
  // The copy lies in a folder only this user may enter, which a configured server could
  // not open: the embedded engine reads it, with the same schema.
  database_ = std::make_unique<fbclient::Database>("", copy_, login.user, login.password);
  database_->Connect();
  // One snapshot for every table: the figures of all sections belong to one moment.
  transaction_ = std::make_unique<fbclient::Transaction>(
      *database_, fbclient::AccessMode::kRead, fbclient::Isolation::kConcurrency, fbclient::LockResolution::kNoWait);
}

// Rollback and disconnect errors are swallowed so the destructor cannot throw. A failed file
// removal is ignored through the error_code overload.
TargetDatabase::~TargetDatabase() {
  try {
    if (transaction_ && transaction_->Running()) transaction_->Rollback();
    transaction_.reset();
    if (database_ && database_->Connected()) database_->Disconnect();
  } catch (...) {}
  database_.reset();
  if (!ownsCopy_) return;
  std::error_code error;
  std::filesystem::remove(std::filesystem::u8path(copy_), error);
}

// Yields 0 when MVER00 has no row or a NULL version, as scalar does.
std::int32_t TargetDatabase::archiveVersion() {
  return static_cast<std::int32_t>(scalar("SELECT VERSIONE_ARCHIVI FROM MVER00"));
}

std::int64_t TargetDatabase::scalar(const std::string& sql) {
  fbclient::Statement statement(*database_, *transaction_);
  statement.Execute(sql);
  std::int64_t value = 0;
  // Columns are numbered from 1.
  if (statement.Fetch() && !statement.IsNull(1)) value = statement.GetInt64(1);
  statement.Close();
  return value;
}

// Excludes system tables through their system flag. Names are trimmed because the system tables
// pad them with blanks. Integer types with a nonzero scale hold scaled decimals and are read as
// Number: a field of type kInteger with scale -2 becomes Number, while scale 0 stays Integer. A
// default on either the column or its domain sets hasDefault. Entries are keyed by table, then
// column.
void TargetDatabase::loadColumns() {
  fbclient::Statement statement(*database_, *transaction_);
  statement.Execute(
      "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
      "COALESCE(F.RDB$FIELD_SCALE, 0), "
      "CASE WHEN RF.RDB$DEFAULT_SOURCE IS NOT NULL OR F.RDB$DEFAULT_SOURCE IS NOT NULL THEN 1 ELSE 0 END "
      "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
      "WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0");
  while (statement.Fetch()) {
    TargetColumn column;
    const int type = statement.GetInt(3);
    const int scale = statement.GetInt(4);
    switch (type) {
      case kSmallint:
      case kInteger:
      case kLargeint: column.kind = scale == 0 ? ComparedValue::Kind::Integer : ComparedValue::Kind::Number; break;
      case kFloat:
      case kDouble: column.kind = ComparedValue::Kind::Number; break;
      case kDate:
      case kTimestamp: column.kind = ComparedValue::Kind::Date; break;
      case kChar:
        column.kind = ComparedValue::Kind::Text;
        column.fixedLength = true;
        break;
      case kVarchar:
      case kBlob:
      default: column.kind = ComparedValue::Kind::Text; break;
    }
    column.hasDefault = statement.GetInt(5) != 0;
    columns_[statement.GetString(1)][statement.GetString(2)] = column;
  }
  statement.Close();
  // Set only after the full read, so if the query throws, the next column() call tries again.
  columnsLoaded_ = true;
}

// Returns a pointer into columns_, which is filled only once, so it stays valid while this object
// lives.
const TargetColumn* TargetDatabase::column(const std::string& table, const std::string& column) {
  if (!columnsLoaded_) loadColumns();
  const auto t = columns_.find(table);
  if (t == columns_.end()) return nullptr;
  const auto c = t->second.find(column);
  return c == t->second.end() ? nullptr : &c->second;
}

// readAs needs an entry for each expression. The values vector is reused for every row, so the
// callback must copy anything it keeps.
void TargetDatabase::select(const std::vector<std::string>& expressions, const std::string& from,
                            const std::vector<ReadAs>& readAs,
                            const std::function<void(const std::vector<ComparedValue>&)>& row) {
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < expressions.size(); ++i) sql += (i ? ", " : "") + expressions[i];
  sql += " FROM " + from;
  fbclient::Statement statement(*database_, *transaction_);
  statement.Execute(sql);
  std::vector<ComparedValue> values(expressions.size());
  while (statement.Fetch()) {
    for (std::size_t i = 0; i < expressions.size(); ++i)
      values[i] = ReadValue(statement, static_cast<int>(i) + 1, readAs[i]);
    row(values);
  }
  statement.Close();
}

}  // namespace migration_check
