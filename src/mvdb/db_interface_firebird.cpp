/*
 * Implements the cursor behind each recordset. Open picks the transaction by recordset type, runs
 * the query, fetches the first row and records the column names that the generated writes use.
 * Every move, open and close sends the deferred inserts first, and every BLOB read waits for a
 * block in flight. InsertRow, UpdateRow and DeleteRow pass through RunWrite. An insert may wait in
 * the database's active batch; otherwise WriteNow builds a parameterised text keyed by the row's
 * shape, caches it in write_texts_ and runs it through the database's WriteStatementCache, inside
 * the explicit transaction or one of its own.
 */
#include <stdexcept>
#include <utility>

#include "fbclient/blob.h"
#include "fbclient/statement.h"
#include "fbclient/transaction.h"
#include "mvdb/database_firebird.h"
#include "mvdb/db_interface.h"
#include "mvdb/errors.h"
#include "mvdb/statement_runner.h"
#include "mvdb/write_batch.h"
#include "mvdb/write_statements.h"

namespace MVDB {

namespace {

// Most bytes asked of the engine in one Blob::Read call.
const size_t kBlobPiece = 8192;

// Read-only with waiting on lock conflicts; the isolation is chosen per recordset type in Open.
std::shared_ptr<fbclient::Transaction> StartReadTransaction(fbclient::Database& db,
                                                            fbclient::Isolation isolation) {
  return std::make_shared<fbclient::Transaction>(db, fbclient::AccessMode::kRead, isolation,
                                                 fbclient::LockResolution::kWait);
}

// The key element as the row was read: its saved value when the caller changed it.
Variant KeyAsRead(const Variant& key) {
  // A copy, so the row keeps the caller's change. Example: a key read as 5 and set to 7 gives 5
  // here, and the WHERE clause finds the stored row.
  Variant copy = key;
  if (copy.IsModified()) copy.RevertChanges();
  return copy;
}

}  // namespace

DbInterfaceFirebird::DbInterfaceFirebird(DatabaseFirebird* database) : database_(database) {}

DbInterfaceFirebird::~DbInterfaceFirebird() {
  // A block on its way finishes before the statement and transaction are freed.
  database_->QuiesceDeferredWrites();
  statement_.reset();
  transaction_.reset();
}

void DbInterfaceFirebird::Open(int type, const std::string& sql,
                               std::shared_ptr<ParametersImpl> parameters,
                               const std::string& table_name,
                               const std::string& primary_key_name) {
  if (open_) throw std::runtime_error("Recordset already opened");
  // 0..3 are the RecordsetType codes FO_RO through FB_RW.
  if (type < 0 || type > 3) throw std::invalid_argument("Unhandled recordset type");
  // A query sees every row written before it.
  database_->FlushDeferredWrites();

  statement_.reset();
  // RFO_RO gets a snapshot read transaction of its own and is refused inside the explicit
  // transaction. Other types borrow the explicit transaction when one is open, else they get a
  // read-committed read transaction.
  if (type == RFO_RO) {
    if (database_->InTransaction())
      throw std::runtime_error(
          "Unable to open a repeteable forward only recordset inside an expliciti transaction");
    transaction_ = StartReadTransaction(database_->Handle(), fbclient::Isolation::kConcurrency);
  } else if (database_->InTransaction()) {
    transaction_ = database_->ExplicitTransaction();
  } else {
    transaction_ = StartReadTransaction(database_->Handle(), fbclient::Isolation::kReadCommitted);
  }

  statement_ = std::make_unique<fbclient::Statement>(database_->Handle(), *transaction_);
  RunStatement(*statement_, sql, parameters);

  // The first row is fetched at once. An empty result leaves both EOF and BOF true.
  const bool fetched = statement_->Fetch();
  eof_ = bof_ = !fetched;

  // Cached write texts name the previous query's columns, so they are dropped with the old names.
  column_names_.clear();
  write_texts_.clear();
  for (int c = 1; c <= statement_->Columns(); ++c) column_names_.push_back(statement_->ColumnName(c));

  // The key column is matched by name or by alias. Its 1-based number locates the key element in a
  // row buffer for the WHERE clauses of updates and deletes.
  if (type == FO_RW || type == FB_RW) {
    if (table_name.empty() || primary_key_name.empty())
      throw std::invalid_argument(
          "You must supply tableName and primaryKeyName for a read-write recordset");
    bool found = false;
    for (int c = 1; c <= statement_->Columns() && !found; ++c)
      found = statement_->ColumnName(c) == primary_key_name ||
              statement_->ColumnAlias(c) == primary_key_name;
    if (!found)
      throw std::invalid_argument(
          "The resultset does not contain a column named as primaryKeyName");
    table_name_ = table_name;
    primary_key_name_ = primary_key_name;
    primary_key_column_ = statement_->ColumnNum(primary_key_name);
  }
  open_ = true;
}

void DbInterfaceFirebird::Close() {
  if (!open_) throw std::runtime_error("Recordset already closed");
  database_->FlushDeferredWrites();
  statement_->Close();
  // Inside the explicit transaction the cursor borrowed it: the database decides its end.
  if (!database_->InTransaction()) transaction_->Commit();
  open_ = false;
}

bool DbInterfaceFirebird::MoveNext() {
  if (eof_) throw std::runtime_error("MoveNext() called when at EOF");
  // Waiting rows go out before the fetch uses the connection.
  database_->FlushDeferredWrites();
  const bool fetched = statement_->Fetch();
  if (!fetched) eof_ = true;
  return fetched;
}

int DbInterfaceFirebird::ColumnIndex(const std::string& column_name) {
  // ColumnNum is 1-based and the result is 0-based; for example, the first column gives 0. The
  // second callable supplies the column name for the error text.
  return TranslatedWithText([&] { return statement_->ColumnNum(column_name); },
                            [&] { return "column name: " + column_name; }) -
         1;
}

Variant& DbInterfaceFirebird::ReadField(const std::string& column_name) {
  if (!statement_) throw std::runtime_error("Recordset not opened");
  // Reads into the one field_ member, so the reference returned is overwritten by the next
  // ReadField.
  ReadColumn(ColumnIndex(column_name) + 1, field_);
  return field_;
}

int DbInterfaceFirebird::ColumnCount() {
  if (!open_) throw std::runtime_error("Recordset not opened");
  return statement_->Columns();
}

void DbInterfaceFirebird::ReadRow(RowBuffer& row) {
  // Reads exactly row.size() columns, so the caller sizes the buffer. AcceptChanges makes the read
  // values the baseline that BuildUpdateSQL and WriteNow compare later edits against.
  for (size_t c = 0; c < row.size(); ++c) {
    ReadColumn(static_cast<int>(c + 1), row[c]);
    row[c].AcceptChanges();
  }
}

void DbInterfaceFirebird::ReadColumn(int column, Variant& value) {
  // Save-on-change is switched off while the value is loaded and restored afterwards, on the
  // throwing path as well.
  const bool save = value.SaveOnChange();
  value.SetSaveOnChange(false);
  try {
    if (statement_->IsNull(column)) {
      value.SetNull();
    } else {
      switch (statement_->ColumnTypeOf(column)) {
        case fbclient::ColumnType::kBlob: {
          // A BLOB read makes round trips of its own, so the block in flight finishes first.
          database_->QuiesceDeferredWrites();
          fbclient::Blob blob(database_->Handle(), *transaction_);
          blob.Open(statement_->GetBlobId(column));
          std::vector<unsigned char> bytes(blob.Size());
          size_t done = 0;
          for (;;) {
            // Reads in pieces of at most 8192 bytes and stops early when a read returns 0.
            // Example: a size of 20000 reads 8192, 8192 and 3616, and the buffer is then cut to
            // the bytes actually read.
            const size_t want = std::min(kBlobPiece, bytes.size() - done);
            if (want == 0) break;
            const size_t got = blob.Read(bytes.data() + done, want);
            if (got == 0) break;
            done += got;
          }
          blob.Close();
          bytes.resize(done);
          value.SetBinary(std::move(bytes));
          break;
        }
        case fbclient::ColumnType::kTimestamp: {
          const fbclient::Timestamp t = statement_->GetTimestamp(column);
          value = Timestamp(t.year, t.month, t.day, t.hours, t.minutes, t.seconds,
                            t.tenthousandths);
          break;
        }
        case fbclient::ColumnType::kChar:
        case fbclient::ColumnType::kVarchar:
          value = statement_->GetString(column);
          break;
        case fbclient::ColumnType::kSmallint:
          value = statement_->GetShort(column);
          break;
        case fbclient::ColumnType::kInteger:
          value = statement_->GetInt(column);
          break;
        case fbclient::ColumnType::kLargeint:
          value = statement_->GetInt64(column);
          break;
        case fbclient::ColumnType::kFloat:
          value = statement_->GetFloat(column);
          break;
        case fbclient::ColumnType::kDouble:
        // NUMERIC columns arrive as double.
        case fbclient::ColumnType::kNumeric:
          value = statement_->GetDouble(column);
          break;
        default:
          // The value keeps whatever it held before.
          break;  // DATE, TIME, ARRAY and the rest are not read
      }
    }
  } catch (...) {
    value.SetSaveOnChange(save);
    throw;
  }
  value.SetSaveOnChange(save);
}

std::string DbInterfaceFirebird::BuildInsertSQL(RowBuffer& row) {
  std::string columns;
  std::string values;
  for (size_t c = 0; c < row.size(); ++c) {
    // NULL columns are left out of the insert. Example: row (5, NULL, 'a') names only the first
    // and third columns, and a row of only NULLs gives an empty string.
    if (row[c].IsNull()) continue;
    if (!columns.empty()) {
      columns += ", ";
      values += ", ";
    }
    columns += column_names_[c];
    values += database_->ConvertToSQLString(row[c]);
  }
  if (columns.empty()) return std::string();
  std::string sql;
  sql.reserve(columns.size() + values.size() + table_name_.size() + 32);
  sql += "INSERT INTO ";
  sql += table_name_;
  sql += " (";
  sql += columns;
  sql += ") VALUES (";
  sql += values;
  sql += ")";
  return sql;
}

std::string DbInterfaceFirebird::BuildUpdateSQL(RowBuffer& row) {
  std::string sql = "UPDATE " + table_name_ + " SET ";
  bool any = false;
  for (size_t c = 0; c < row.size(); ++c) {
    // Only columns changed since the row was read are set. No change gives an empty string, and
    // the key is the value as read.
    if (!row[c].IsModified()) continue;
    if (any) sql += ", ";
    sql += column_names_[c] + " = " + database_->ConvertToSQLString(row[c]);
    any = true;
  }
  if (!any) return std::string();
  Variant key = KeyAsRead(row[primary_key_column_ - 1]);
  sql += " WHERE " + primary_key_name_ + " = " + database_->ConvertToSQLString(key);
  return sql;
}

std::string DbInterfaceFirebird::LiteralText(char kind, RowBuffer& row) {
  // Any kind other than 'I' or 'U' is treated as a delete.
  switch (kind) {
    case 'I': return BuildInsertSQL(row);
    case 'U': return BuildUpdateSQL(row);
    default: {
      Variant key = KeyAsRead(row[primary_key_column_ - 1]);
      return "DELETE FROM " + table_name_ + " WHERE " + primary_key_name_ + " = " +
             database_->ConvertToSQLString(key);
    }
  }
}

void DbInterfaceFirebird::RunWrite(char kind, RowBuffer& row) {
  if (kind == 'I') {
    // Only when the table defers its inserts. NULL columns are left out unless the batch names
    // them. A BLOB kind ('S' or 'b') stops the loop and sends the row alone, and so does a row
    // whose included kinds are all 'N'.
    if (WriteBatch* batch = database_->ActiveBatch()) {
      std::vector<std::string> columns;
      std::vector<int> values;
      std::string kinds;
      bool waits = batch->Defers(table_name_);
      bool any = false;  // a row of NULLs only is refused by WriteNow, as always
      for (size_t c = 0; c < row.size() && waits; ++c) {
        if (row[c].IsNull() && !batch->NamesNull(table_name_, column_names_[c])) continue;
        const char k = WriteValueKind(row[c]);
        any = any || k != 'N';
        // A BLOB is written before its row, with round trips of its own.
        waits = k != 'S' && k != 'b';
        columns.push_back(column_names_[c]);
        values.push_back(static_cast<int>(c));
        kinds += k;
      }
      if (waits && any) batch->Add(this, table_name_, columns, row, values, kinds);
      else batch->WriteAlone(this, row);
      return;
    }
  }
  // Updates, deletes and inserts outside a deferral run after the waiting rows, in order.
  database_->FlushDeferredWrites();
  WriteNow(kind, row);
}

void DbInterfaceFirebird::WriteNow(char kind, RowBuffer& row) {
  // The shape: the kind, then per column '-' when the write leaves it out, else the kind of
  // its value; for UPDATE and DELETE the key's kind last.
  std::string shape(1, kind);
  // Example: an update where only the second of three columns changed gives "U-", that value's
  // kind, "-", then the key's kind.
  shape.reserve(row.size() + 2);
  std::vector<const Variant*> values;
  values.reserve(row.size() + 1);
  if (kind != 'D') {
    for (const Variant& value : row) {
      const bool named = kind == 'I' ? !value.IsNull() : value.IsModified();
      shape += named ? WriteValueKind(value) : '-';
    }
    // Only '-' counts as nothing, so a NULL kind still passes. An insert of only NULLs and an
    // update with no change both end here.
    if (shape.find_first_not_of('-', 1) == std::string::npos)
      throw std::runtime_error("Called Update() with nothing to store in the database");
  }
  Variant key;
  if (kind != 'I') {
    key = KeyAsRead(row[primary_key_column_ - 1]);
    shape += WriteValueKind(key);
  }

  // Markers carry the non-NULL values in column order. NULL values and a NULL key are written into
  // the text instead, so they take no marker.
  std::string kinds;
  for (size_t c = 0; kind != 'D' && c < row.size(); ++c)
    if (shape[c + 1] != '-' && shape[c + 1] != 'N') {
      values.push_back(&row[c]);
      kinds += shape[c + 1];
    }
  if (kind != 'I' && shape.back() != 'N') {
    values.push_back(&key);
    kinds += shape.back();
  }

  // The same shape reuses its text, so one cursor builds each text once until Open clears the map.
  auto text = write_texts_.find(shape);
  if (text == write_texts_.end()) {
    std::string sql;
    if (kind == 'I') {
      std::string markers;
      for (size_t c = 0; c < row.size(); ++c) {
        if (shape[c + 1] == '-') continue;
        sql += sql.empty() ? "" : ", ";
        sql += column_names_[c];
        if (!markers.empty()) markers += ", ";
        markers += MarkerFor(shape[c + 1]);
      }
      sql = "INSERT INTO " + table_name_ + " (" + sql + ") VALUES (" + markers + ")";
    } else {
      if (kind == 'U') {
        for (size_t c = 0; c < row.size(); ++c) {
          if (shape[c + 1] == '-') continue;
          sql += sql.empty() ? "UPDATE " + table_name_ + " SET " : ", ";
          // A value of kind 'N' is written as "= NULL" and takes no marker.
          sql += column_names_[c] + " = " + (shape[c + 1] == 'N' ? "NULL" : MarkerFor(shape[c + 1]));
        }
      } else {
        sql = "DELETE FROM " + table_name_;
      }
      sql += " WHERE " + primary_key_name_ + " = " + (shape.back() == 'N' ? "NULL" : MarkerFor(shape.back()));
    }
    text = write_texts_.emplace(shape, std::move(sql)).first;
  }

  // Runs in the explicit transaction or a committed one of its own. An engine refusal is rethrown
  // with the literal text of this row's write, and a logic error is wrapped without SQL text.
  database_->InTransactionOrOwn([&](fbclient::Transaction& tr) {
    try {
      database_->WriteStatements().Run(text->second, kinds, values, tr);
    } catch (const fbclient::SQLException& e) {
      // The message shows the write as the literal text it stands for.
      throw CDataErrorException(fbclient::SQLException(
          "Statement::Execute", "The engine refused to run the statement.\nSQL: " + LiteralText(kind, row),
          e.EngineCode(), e.SqlCode(), e.EngineMessage()));
    } catch (const fbclient::LogicException& e) {
      throw CDataErrorException(e, "");
    }
  });
}

void DbInterfaceFirebird::InsertRow(RowBuffer& row) {
  RunWrite('I', row);
  // Values are accepted once RunWrite returns, which for a deferred insert is when the row is
  // queued.
  for (Variant& value : row) value.AcceptChanges();
}

void DbInterfaceFirebird::UpdateRow(RowBuffer& row) {
  try {
    RunWrite('U', row);
  } catch (...) {
    // On failure the row returns to its read values before the error passes on.
    for (Variant& value : row) value.RevertChanges();
    throw;
  }
  for (Variant& value : row) value.AcceptChanges();
}

// The row's values are neither accepted nor reverted.
void DbInterfaceFirebird::DeleteRow(RowBuffer& row) { RunWrite('D', row); }

}  // namespace MVDB
