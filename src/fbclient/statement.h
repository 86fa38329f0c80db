// One SQL statement on a database and a transaction: prepared or run directly, with its
// parameters ("?" markers, numbered from 1) and, for a query, its current row.
//
// Parameters are kept as typed values until execution; the engine converts each one to the
// type of its marker, so an INTEGER marker may receive a text or a double.
#ifndef FBCLIENT_STATEMENT_H_
#define FBCLIENT_STATEMENT_H_

#include <firebird/Interface.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fbclient/owned.h"
#include "fbclient/timestamp.h"

namespace fbclient {

class Database;
class Transaction;
class Blob;

enum class StatementType {
  kUnknown, kSelect, kInsert, kUpdate, kDelete, kDdl, kExecProcedure, kOther
};

// Column types as the engine describes them; a NUMERIC or DECIMAL with a scale is kNumeric.
enum class ColumnType {
  kChar, kVarchar, kSmallint, kInteger, kLargeint, kNumeric, kFloat, kDouble,
  kTimestamp, kDate, kTime, kBlob, kArray, kBoolean, kOther
};

// The column type of an engine SQL_* code (without the nullable bit) and its scale.
ColumnType ColumnTypeFromEngine(unsigned type, int scale);

class Statement {
 public:
  Statement(Database& db, Transaction& tr);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void Prepare(const std::string& sql);
  void Execute();                        // the prepared statement, with its parameters
  void Execute(const std::string& sql);  // prepares and runs in one call
  // Runs a statement without parameters or result in one engine call, keeping nothing
  // prepared: the cheap path for texts that are built, run once and thrown away.
  void ExecuteImmediate(const std::string& sql);
  void Close();                          // closes the cursor and frees the statement
  bool Fetch();                          // next row of a query; false at the end
  StatementType Type() const;

  // Parameters, 1-based.
  int Parameters() const;
  void SetNull(int param);
  void Set(int param, const std::string& value);
  void Set(int param, int16_t value);
  void Set(int param, int32_t value);
  void Set(int param, int64_t value);
  void Set(int param, float value);
  void Set(int param, double value);
  void Set(int param, const Timestamp& value);
  void Set(int param, const Blob& value);

  // Result columns, 1-based.
  int Columns() const;
  std::string ColumnName(int col) const;
  std::string ColumnAlias(int col) const;
  std::string ColumnTable(int col) const;
  ColumnType ColumnTypeOf(int col) const;
  // Finds a column by name: upper-cased (at most 32 characters), compared with every
  // column name, then with every alias. LogicException when nothing matches.
  int ColumnNum(const std::string& name) const;

  // Values of the current row. A row that was never fetched reads as NULL.
  bool IsNull(int col) const;
  std::string GetString(int col) const;
  int16_t GetShort(int col) const;
  int32_t GetInt(int col) const;
  int64_t GetInt64(int col) const;
  float GetFloat(int col) const;
  double GetDouble(int col) const;
  Timestamp GetTimestamp(int col) const;
  ISC_QUAD GetBlobId(int col) const;

  Database& Db() const { return db_; }
  Transaction& Tr() const { return tr_; }

 private:
  struct Param;
  struct Column;

  void Reset();
  void CheckParam(int param, const char* origin);
  void CheckColumn(int col, const char* origin) const;
  const unsigned char* ValuePtr(int col, const char* origin) const;
  void Run(const char* origin);
  // The message of the parameters as set: its metadata, and its values in buffer.
  Owned<Firebird::IMessageMetadata> BuildInputMessage(std::vector<unsigned char>& buffer);

  Database& db_;
  Transaction& tr_;
  std::string sql_;
  Owned<Firebird::IStatement> statement_;
  Owned<Firebird::IResultSet> cursor_;
  Owned<Firebird::IMessageMetadata> in_meta_;
  Owned<Firebird::IMessageMetadata> out_meta_;
  StatementType type_ = StatementType::kUnknown;
  std::vector<Param> params_;
  std::vector<Column> columns_;
  mutable std::unordered_map<std::string, int> column_numbers_;  // ColumnNum's answers, by the name as asked
  std::vector<unsigned char> row_;
  bool has_row_ = false;
};

}  // namespace fbclient

#endif  // FBCLIENT_STATEMENT_H_
